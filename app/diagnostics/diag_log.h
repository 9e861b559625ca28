// The application's one diagnostic log: a plain text file of time-stamped,
// tagged lines, process-wide. Off until enable; a file-system failure never
// reaches the caller (the line is lost, the next call tries again).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace veltrakin::app {

class DiagLog {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    using ClockFn = TimePoint (*)();

    static constexpr std::uintmax_t kMaxBytes = 1048576;
    static constexpr std::size_t kTailLines = 300;

    // Creates the file's folder (with its ancestors) and turns logging on.
    // When the folder cannot be created, logging stays off. `file` is UTF-8.
    static void enable(const std::string& file);
    // Appends one line; the line is on disk when this returns.
    static void log(const std::string& tag, const std::string& message);
    // The last 300 lines of the current file, joined with "\n", or "".
    static std::string tail();

    // The log file while logging is on.
    static std::optional<std::filesystem::path> file() { return file_; }

    // One line of the file, with its line feed.
    static std::string formatLine(TimePoint time, const std::string& tag,
                                  const std::string& message);
    // UTC ISO-8601 with milliseconds, microseconds only when not zero, "Z".
    static std::string formatTimestamp(TimePoint time);

    // Tests replace the clock (nullptr restores the system clock) and turn
    // logging off again.
    static void setClockForTesting(ClockFn clock);
    static void resetForTesting();

  private:
    // Rotates a log past its limit; false when the file cannot be measured
    // or moved, and the line is then lost.
    static bool _rotateIfNeeded(const std::filesystem::path& path);
    static bool _append(const std::filesystem::path& path, const std::string& line);

    static std::optional<std::filesystem::path> file_;
    static std::uintmax_t maxBytes_;
    static ClockFn clock_;
};

}  // namespace veltrakin::app
