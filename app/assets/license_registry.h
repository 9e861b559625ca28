// The process-wide registry of third-party licences shipped with the
// program. Collectors are added at start-up and run only when the list is
// read, so nothing is loaded unless someone asks.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace veltrakin::app {

// One licence: the packages it covers and its text, whose paragraphs are
// separated by blank lines and whose lines within a paragraph are wrapped.
struct LicenseEntry {
    std::vector<std::string> packages;
    std::string text;

    // The paragraphs, each with its wrapped lines joined by a blank.
    std::vector<std::string> paragraphs() const;
};

class LicenseRegistry {
  public:
    using Collector = std::function<std::vector<LicenseEntry>()>;

    static void addLicense(Collector collector);
    // Runs every collector in the order they were added. A collector's
    // failure propagates to the reader.
    static std::vector<LicenseEntry> licenses();
    static std::size_t collectorCount();
    static void resetForTesting();
};

}  // namespace veltrakin::app
