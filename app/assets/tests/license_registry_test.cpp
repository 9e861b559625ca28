#include "app/assets/license_registry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace veltrakin::app {
namespace {

TEST(LicenseEntry, ParagraphsAreSeparatedByBlankLinesAndWrappedLinesJoined) {
    const LicenseEntry entry{{"fonts"},
                             "Copyright 2020 The Authors\r\n\r\nThis Font Software is licensed\n"
                             "  under the SIL Open Font License.\n\n\n\nPREAMBLE\n"};
    EXPECT_EQ(entry.paragraphs(),
              (std::vector<std::string>{
                  "Copyright 2020 The Authors",
                  "This Font Software is licensed under the SIL Open Font License.", "PREAMBLE"}));
    EXPECT_TRUE((LicenseEntry{{}, "\n \n"}).paragraphs().empty());
}

TEST(LicenseRegistry, CollectorsRunWhenTheListIsReadAndFailuresReachTheReader) {
    LicenseRegistry::resetForTesting();
    int runs = 0;
    LicenseRegistry::addLicense([&] {
        ++runs;
        return std::vector<LicenseEntry>{{{"a"}, "A"}};
    });
    LicenseRegistry::addLicense([] {
        return std::vector<LicenseEntry>{{{"b"}, "B"}, {{"c"}, "C"}};
    });
    EXPECT_EQ(runs, 0);
    const auto all = LicenseRegistry::licenses();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].packages, std::vector<std::string>{"a"});
    EXPECT_EQ(all[2].text, "C");
    EXPECT_EQ(runs, 1);

    LicenseRegistry::addLicense([]() -> std::vector<LicenseEntry> {
        throw std::runtime_error("asset_missing: assets/fonts/OFL.txt");
    });
    EXPECT_THROW(LicenseRegistry::licenses(), std::runtime_error);
    LicenseRegistry::resetForTesting();
}

}  // namespace
}  // namespace veltrakin::app
