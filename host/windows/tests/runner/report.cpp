/*
 * Holds the lines of one report file and answers lookups by linear scans. IndexOf and Has match
 * whole lines; Value and Values match a key followed by one blank, and Value is the first entry of
 * Values.
 */
#include "report.h"

#include <filesystem>
#include <fstream>
#include <utility>

Report::Report(std::vector<std::string> lines) : lines(std::move(lines)) {}

Report Report::FromFile(const std::wstring& path) {
    std::vector<std::string> lines;
    // A missing or unreadable file gives a report with no lines.
    std::ifstream file{std::filesystem::path(path)};
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return Report(std::move(lines));
}

size_t Report::IndexOf(const std::string& line) const {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == line) {
            return i;
        }
    }
    return npos;
}

std::optional<std::string> Report::Value(const std::string& key) const {
    const std::vector<std::string> values = Values(key);
    if (values.empty()) {
        return std::nullopt;
    }
    return values.front();
}

std::vector<std::string> Report::Values(const std::string& key) const {
    std::vector<std::string> values;
    const std::string prefix = key + " ";
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) == 0) {
            values.push_back(line.substr(prefix.size()));
        } else if (line == key) {
            values.push_back(std::string());
        }
    }
    return values;
}

bool Report::HasLineStartingWith(const std::string& prefix) const {
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

std::string Report::Text() const {
    std::string text;
    for (const std::string& line : lines) {
        text += "  " + line + "\n";
    }
    return text;
}
