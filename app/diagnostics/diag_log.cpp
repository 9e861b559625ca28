#include "app/diagnostics/diag_log.h"

#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

#include "app/util/read_file.h"

namespace veltrakin::app {

namespace fs = std::filesystem;

std::optional<fs::path> DiagLog::file_;
std::uintmax_t DiagLog::maxBytes_ = DiagLog::kMaxBytes;
DiagLog::ClockFn DiagLog::clock_ = nullptr;

void DiagLog::enable(const std::string& file) {
    // The text is UTF-8; taken as such, a folder with letters beyond ASCII
    // keeps its name on Windows too, where plain text means the code page.
    const fs::path path(std::u8string(file.begin(), file.end()));
    std::error_code ec;
    const fs::path parent = path.parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        // An existing folder is fine; a file in the way is an error.
        if (ec || !fs::is_directory(parent, ec)) {
            file_.reset();
            return;
        }
    }
    file_ = path;
    maxBytes_ = kMaxBytes;
}

void DiagLog::log(const std::string& tag, const std::string& message) {
    if (!file_) {
        return;
    }
    const fs::path path = *file_;
    if (!_rotateIfNeeded(path)) {
        return;
    }
    const TimePoint now = clock_ ? clock_() : std::chrono::system_clock::now();
    _append(path, formatLine(now, tag, message));
}

bool DiagLog::_rotateIfNeeded(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        // Missing is fine (the line starts the file); unmeasurable is not.
        return !ec;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        return false;
    }
    if (size <= maxBytes_) {
        return true;
    }
    fs::path rotated = path;
    rotated += ".1";
    if (fs::exists(rotated, ec)) {
        fs::remove(rotated, ec);
    }
    if (ec) {
        // The older generation stays: this call's line is lost, so the
        // current file grows no further until a later rotation succeeds.
        return false;
    }
    fs::rename(path, rotated, ec);
    return !ec;
}

bool DiagLog::_append(const fs::path& path, const std::string& line) {
    // A fresh open and close per line: the line is handed to the system when
    // the call returns, even if the process exits right afterwards. The
    // stream takes the path itself, so a wide path (Windows) reaches the
    // system unchanged.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) {
        return false;
    }
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.flush();
    const bool written = out.good();
    out.close();
    return written && !out.fail();
}

std::string DiagLog::tail() {
    if (!file_) {
        return "";
    }
    std::error_code ec;
    if (!fs::exists(*file_, ec) || ec) {
        return "";
    }
    if (!fs::is_regular_file(*file_, ec) || ec) {
        return "";
    }
    const std::optional<std::string> read = readWholeFile(*file_);
    if (!read) {
        return "";
    }
    const std::string& text = *read;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    const std::size_t first = lines.size() > kTailLines ? lines.size() - kTailLines : 0;
    std::string result;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (i > first) {
            result += '\n';
        }
        result += lines[i];
    }
    return result;
}

std::string DiagLog::formatTimestamp(TimePoint time) {
    using namespace std::chrono;
    const auto micros = floor<microseconds>(time);
    const auto day = floor<days>(micros);
    const year_month_day date{day};
    const hh_mm_ss<microseconds> clock{micros - day};
    const auto fraction = clock.subseconds().count();
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03d",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), static_cast<int>(fraction / 1000));
    std::string text = buffer;
    if (fraction % 1000 != 0) {
        std::snprintf(buffer, sizeof buffer, "%03d", static_cast<int>(fraction % 1000));
        text += buffer;
    }
    text += 'Z';
    return text;
}

std::string DiagLog::formatLine(TimePoint time, const std::string& tag,
                                const std::string& message) {
    std::string line = formatTimestamp(time);
    line += " [";
    line += tag;
    line += "] ";
    line += message;
    line += '\n';
    return line;
}

void DiagLog::setClockForTesting(ClockFn clock) {
    clock_ = clock;
}

void DiagLog::resetForTesting() {
    file_.reset();
    maxBytes_ = kMaxBytes;
}

}  // namespace veltrakin::app
