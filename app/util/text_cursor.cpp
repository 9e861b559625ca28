#include "app/util/text_cursor.h"

namespace veltrakin::util {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool TextCursor::peekDigit() const {
    return pos_ < text_.size() && isDigit(text_[pos_]);
}

bool TextCursor::take(char c) {
    if (!peek(c)) {
        return false;
    }
    ++pos_;
    return true;
}

std::size_t TextCursor::digitRun() const {
    std::size_t n = 0;
    while (pos_ + n < text_.size() && isDigit(text_[pos_ + n])) {
        ++n;
    }
    return n;
}

// Looks at no more than the n characters it reads, so that a long run of
// digits read one at a time stays linear.
bool TextCursor::digits(std::size_t n, std::int64_t& out) {
    if (text_.size() - pos_ < n) {
        return false;
    }
    std::int64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text_[pos_ + i];
        if (!isDigit(c)) {
            return false;
        }
        v = v * 10 + (c - '0');
    }
    pos_ += n;
    out = v;
    return true;
}

}  // namespace veltrakin::util
