// A cursor over a text for the date-time readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace veltrakin::util {

// Walks the text from left to right; a reader that does not match leaves
// the position where it was.
class TextCursor {
  public:
    explicit TextCursor(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ == text_.size(); }
    bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    bool peekDigit() const;
    bool take(char c);
    // How many digits follow the position.
    std::size_t digitRun() const;
    // The character `offset` places ahead, or '\0' past the end.
    char at(std::size_t offset) const {
        return pos_ + offset < text_.size() ? text_[pos_ + offset] : '\0';
    }
    // Exactly n digits.
    bool digits(std::size_t n, std::int64_t& out);
    // The character at the position, which must not be the end.
    char next() { return text_[pos_++]; }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace veltrakin::util
