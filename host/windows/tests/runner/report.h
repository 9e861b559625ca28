// The lines the test engine and the recording plug-ins wrote during one run.
#ifndef VELTRAKIN_HOST_WINDOWS_TESTS_RUNNER_REPORT_H_
#define VELTRAKIN_HOST_WINDOWS_TESTS_RUNNER_REPORT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class Report {
  public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    Report() = default;
    explicit Report(std::vector<std::string> lines);
    static Report FromFile(const std::wstring& path);

    const std::vector<std::string>& Lines() const { return lines; }
    bool Has(const std::string& line) const { return IndexOf(line) != npos; }
    // The position of the first line equal to `line`, or npos.
    size_t IndexOf(const std::string& line) const;
    // The rest of the first line that starts with `key` and a blank.
    std::optional<std::string> Value(const std::string& key) const;
    // The rest of every line that starts with `key` and a blank.
    std::vector<std::string> Values(const std::string& key) const;
    bool HasLineStartingWith(const std::string& prefix) const;
    // Every line, for failure messages.
    std::string Text() const;

  private:
    std::vector<std::string> lines;
};

#endif  // VELTRAKIN_HOST_WINDOWS_TESTS_RUNNER_REPORT_H_
