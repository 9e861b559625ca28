#include "app/assets/license_registry.h"

namespace veltrakin::app {

namespace {

std::vector<LicenseRegistry::Collector>& collectors() {
    static std::vector<LicenseRegistry::Collector> list;
    return list;
}

std::string trimmed(const std::string& line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    const auto last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::string> LicenseEntry::paragraphs() const {
    std::vector<std::string> result;
    std::string current;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = trimmed(text.substr(start, end - start));
        if (line.empty()) {
            if (!current.empty()) {
                result.push_back(std::move(current));
                current.clear();
            }
        } else {
            current += current.empty() ? line : " " + line;
        }
        start = end + 1;
    }
    if (!current.empty()) {
        result.push_back(std::move(current));
    }
    return result;
}

void LicenseRegistry::addLicense(Collector collector) {
    collectors().push_back(std::move(collector));
}

std::vector<LicenseEntry> LicenseRegistry::licenses() {
    std::vector<LicenseEntry> all;
    for (const auto& collector : collectors()) {
        auto entries = collector();
        all.insert(all.end(), std::make_move_iterator(entries.begin()),
                   std::make_move_iterator(entries.end()));
    }
    return all;
}

std::size_t LicenseRegistry::collectorCount() {
    return collectors().size();
}

void LicenseRegistry::resetForTesting() {
    collectors().clear();
}

}  // namespace veltrakin::app
