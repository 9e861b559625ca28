/*
 * Drives RegistryAutostart against a FakeRegistry and settles each future through the fixture's
 * await. One test walks enable and disable end to end. One tables what isEnabled makes of stored
 * Run and approved values. Two more cover a Run value of the wrong type and a registry that
 * refuses writes.
 */
#include "app/platform/autostart/registry_autostart.h"

#include <gtest/gtest.h>

#include "autostart_fixture.h"
#include "fake_registry.h"

namespace veltrakin::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

class RegistryAutostartTest : public testing::AutostartTest {
  protected:
    // setup runs in the constructor, after registry and autostart exist. registry is declared
    // first because autostart keeps a reference to it.
    RegistryAutostartTest() { autostart.setup("Veltrakin", kPath, {"--minimized"}); }

    bool enabled() { return await(autostart.isEnabled()); }

    static constexpr const char* kPath = "C:\\Users\\Ana Lopez\\Veltrakin\\Veltrakin.exe";
    testing::FakeRegistry registry;
    RegistryAutostart autostart{registry};
};

TEST_F(RegistryAutostartTest, EnableWritesTheQuotedRunValueAndTheApprovedEntry) {
    // Before enable nothing is stored, so the Run value is missing.
    EXPECT_FALSE(enabled());
    EXPECT_TRUE(await(autostart.enable()));

    EXPECT_EQ(registry.readString(kRunKey, "Veltrakin"),
              "\"C:\\Users\\Ana Lopez\\Veltrakin\\Veltrakin.exe\" --minimized");
    EXPECT_EQ(registry.readBinary(kStartupApprovedKey, "Veltrakin"),
              (Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(enabled());

    EXPECT_TRUE(await(autostart.disable()));
    // disable removes both values that enable wrote.
    EXPECT_TRUE(registry.values.empty());
    EXPECT_FALSE(enabled());
    EXPECT_TRUE(await(autostart.disable())) << "nothing left to remove is no error";
}

TEST_F(RegistryAutostartTest, IsEnabledReadsTheRunValueAndTheUsersSwitch) {
    const std::string quoted = "\"" + std::string(kPath) + "\" --minimized";
    const std::string unquoted = std::string(kPath) + " --minimized";
    struct Case {
        const char* what;
        std::optional<std::string> run;
        std::optional<Bytes> approved;
        bool enabled;
    };
    // The Run value must match one of the two command forms exactly, letter case and argument
    // included. Only the low bit of the first approved byte switches it off, and an approved entry
    // shorter than two bytes is ignored.
    const Case cases[] = {
        {"no Run value", std::nullopt, Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"quoted, no approved entry", quoted, std::nullopt, true},
        {"unquoted, as earlier entries hold it", unquoted, std::nullopt, true},
        {"switched on in the settings", quoted, Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {"switched off in the settings", quoted, Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"switched off, other high bits", quoted, Bytes{0xFF, 0}, false},
        {"approved entry shorter than two bytes", quoted, Bytes{3}, true},
        {"empty approved entry", quoted, Bytes{}, true},
        {"program moved to another folder", "\"D:\\Old\\Veltrakin.exe\" --minimized", std::nullopt,
         false},
        {"without the argument", "\"" + std::string(kPath) + "\"", std::nullopt, false},
        {"argument in another case", "\"" + std::string(kPath) + "\" --Minimized", std::nullopt,
         false},
    };
    for (const Case& c : cases) {
        // Cleared on each round so that no case inherits another's values.
        registry.values.clear();
        if (c.run) {
            registry.values[{kRunKey, "Veltrakin"}] = *c.run;
        }
        if (c.approved) {
            registry.values[{kStartupApprovedKey, "Veltrakin"}] = *c.approved;
        }
        EXPECT_EQ(enabled(), c.enabled) << c.what;
    }
}

TEST_F(RegistryAutostartTest, ARunValueOfAnotherTypeReadsAsNotEnabled) {
    // Stored as binary, so readString answers none and the value counts as missing.
    registry.values[{kRunKey, "Veltrakin"}] = Bytes{1, 2, 3};
    EXPECT_FALSE(enabled());
}

TEST_F(RegistryAutostartTest, ARefusedWriteFailsTheOperation) {
    registry.failWrites = true;
    // The first write throws, so nothing is stored and isEnabled stays false.
    EXPECT_THROW(await(autostart.enable()), AutostartError);
    EXPECT_THROW(await(autostart.disable()), AutostartError);
    EXPECT_FALSE(enabled());
}

}  // namespace
}  // namespace veltrakin::platform
