// The registry port's Win32 adapter against Wine's registry: the Run and
// StartupApproved values that launch at startup writes, read back through
// the port and through the registry itself.
#include "app/platform/autostart/windows/win32_registry.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace veltrakin::platform {
namespace {

// Runs the Win32Registry adapter against keys under HKEY_CURRENT_USER, using one value name in the
// Run and StartupApproved keys. After each test the fixture deletes that value from both keys, so
// every test starts without it. The tests check round trips through the port, the raw type and
// UTF-16 text that RegGetValueW sees, reads of a value of the wrong type, deletion of absent
// values and the refusal of invalid UTF-8.
constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kApproved =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
// The wide form of the Run key lets the test read the value with RegGetValueW directly, without
// going through the port.
constexpr const wchar_t* kRunWide = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// A user folder with a blank and non-ASCII letters, in UTF-8.
const std::string kCommand =
    "\"C:\\Users\\Zo\xC3\xAB M\xC3\xBCller\\Veltrakin\\Veltrakin.exe\" --minimized";

// TearDown deletes from both keys whatever a test wrote. This relies on deleteValue not throwing
// when the value is absent.
class Win32RegistryTest : public ::testing::Test {
  protected:
    void TearDown() override {
        registry.deleteValue(kRun, "VeltrakinTest");
        registry.deleteValue(kApproved, "VeltrakinTest");
    }
    Win32Registry registry;
};

TEST_F(Win32RegistryTest, TheRunValueIsAUtf16StringOfTheCommand) {
    // The first read shows the value is absent before the write, which depends on TearDown having
    // cleaned up after earlier tests.
    EXPECT_EQ(registry.readString(kRun, "VeltrakinTest"), std::nullopt);
    registry.writeString(kRun, "VeltrakinTest", kCommand);
    EXPECT_EQ(registry.readString(kRun, "VeltrakinTest"), kCommand);

    wchar_t text[256] = {};
    // The size is given in bytes, as RegGetValueW expects. RRF_RT_ANY lets the check see whatever
    // type the port wrote instead of filtering for it.
    DWORD size = sizeof text;
    DWORD type = 0;
    ASSERT_EQ(
        RegGetValueW(HKEY_CURRENT_USER, kRunWide, L"VeltrakinTest", RRF_RT_ANY, &type, text, &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::wstring(text),
              L"\"C:\\Users\\Zo\u00EB M\u00FCller\\Veltrakin\\Veltrakin.exe\" --minimized");
}

TEST_F(Win32RegistryTest, TheApprovedValueIsTwelveBinaryBytes) {
    const std::vector<std::uint8_t> enabled = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    registry.writeBinary(kApproved, "VeltrakinTest", enabled);
    EXPECT_EQ(registry.readBinary(kApproved, "VeltrakinTest"), enabled);
    // The two-byte write replaces the twelve bytes entirely, so the read gives back only the new
    // two.
    registry.writeBinary(kApproved, "VeltrakinTest", {3, 0});
    EXPECT_EQ(registry.readBinary(kApproved, "VeltrakinTest"), (std::vector<std::uint8_t>{3, 0}));
}

TEST_F(Win32RegistryTest, AValueOfAnotherTypeReadsAsAbsent) {
    // Reading a binary value as a string, or a string value as binary, gives nullopt, and so does
    // reading from a key that does not exist.
    registry.writeBinary(kRun, "VeltrakinTest", {1, 2, 3});
    EXPECT_EQ(registry.readString(kRun, "VeltrakinTest"), std::nullopt);
    registry.writeString(kApproved, "VeltrakinTest", "text");
    EXPECT_EQ(registry.readBinary(kApproved, "VeltrakinTest"), std::nullopt);
    EXPECT_EQ(registry.readString("Software\\VeltrakinNoSuchKey", "VeltrakinTest"), std::nullopt);
}

TEST_F(Win32RegistryTest, DeletingWhatIsNotThereIsNoError) {
    registry.writeString(kRun, "VeltrakinTest", kCommand);
    registry.deleteValue(kRun, "VeltrakinTest");
    EXPECT_EQ(registry.readString(kRun, "VeltrakinTest"), std::nullopt);
    EXPECT_NO_THROW(registry.deleteValue(kRun, "VeltrakinTest"));
    EXPECT_NO_THROW(registry.deleteValue("Software\\VeltrakinNoSuchKey", "VeltrakinTest"));
}

TEST_F(Win32RegistryTest, TextThatIsNotUtf8IsRefused) {
    // The bytes are not valid UTF-8, so writeString throws AutostartError, and the following read
    // shows that nothing was stored.
    EXPECT_THROW(registry.writeString(kRun, "VeltrakinTest", "\xFF\xFE"), AutostartError);
    EXPECT_EQ(registry.readString(kRun, "VeltrakinTest"), std::nullopt);
}

}  // namespace
}  // namespace veltrakin::platform
