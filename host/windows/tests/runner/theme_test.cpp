// The title bar follows "AppsUseLightTheme": dark for 0, light for 1, left to
// the system when the value is absent, and again when the theme changes.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <ostream>
#include <string>

#include "test_support.h"

namespace {

// This per-user key holds the value the tests set. It is deleted after each run, so the next run
// starts with the value absent.
constexpr wchar_t kThemeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// The ASSERTs return only from this helper, and deleting a value that is already absent counts as
// success.
void SetLightTheme(std::optional<DWORD> value) {
    if (value) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme", REG_DWORD,
                                  &*value, sizeof(DWORD)),
                  ERROR_SUCCESS);
    } else {
        const LSTATUS status =
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kThemeKey, L"AppsUseLightTheme");
        ASSERT_TRUE(status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND);
    }
}

// The dark-mode attribute (20) set on the main window with a 32-bit boolean.
std::string DarkModeCall(int enabled) {
    // DarkModeCall(1) gives "20 4 VELTRAKIN_HOST_WINDOW 1", compared with the text after
    // "dwm-set-attribute ".
    return "20 4 " + std::string(kWindowClass) + " " + std::to_string(enabled);
}

struct ThemeCase {
    const char* name;
    std::optional<DWORD> lightTheme;
    std::optional<int> darkMode;  // the attribute's value, or no call
};

void PrintTo(const ThemeCase& c, std::ostream* out) {
    *out << c.name;
}

class TitleBarTheme : public ::testing::TestWithParam<ThemeCase> {
  protected:
    void TearDown() override { SetLightTheme(std::nullopt); }
};

TEST_P(TitleBarTheme, FollowsTheAppThemeAtCreation) {
    SetLightTheme(GetParam().lightTheme);
    const RunResult run = RunToCompletion({});
    const auto calls = run.report.Values("dwm-set-attribute");
    if (GetParam().darkMode) {
        ASSERT_EQ(calls.size(), 1u) << run.report.Text();
        EXPECT_EQ(calls[0], DarkModeCall(*GetParam().darkMode));
        // Set on the new window before the engine starts.
        EXPECT_LT(run.report.IndexOf("dwm-set-attribute " + calls[0]),
                  run.report.IndexOf("engine-create"));
    } else {
        EXPECT_TRUE(calls.empty()) << run.report.Text();
    }
}

// A light-theme value of 0 expects attribute 1, and 1 expects attribute 0. When the value is
// absent, no attribute call is expected at all.
INSTANTIATE_TEST_SUITE_P(AppsUseLightTheme, TitleBarTheme,
                         ::testing::Values(ThemeCase{"Dark", 0, 1}, ThemeCase{"Light", 1, 0},
                                           ThemeCase{"Absent", std::nullopt, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TitleBarThemeChange, SwitchingToDarkWhileRunningTurnsTheTitleBarDark) {
    SetLightTheme(1);
    const RunResult run =
        RunToCompletion({.environment = {{L"VELTRAKIN_TEST_THEME_SWITCH", L"0"}}});
    // The value is reset right after the run, because this plain test has no TearDown to do it.
    SetLightTheme(std::nullopt);

    const auto calls = run.report.Values("dwm-set-attribute");
    // The first call is made at creation, under the light theme. The second comes after the switch
    // to 0 during the run, which is why it must follow "theme-switched".
    ASSERT_EQ(calls.size(), 2u) << run.report.Text();
    EXPECT_EQ(calls[0], DarkModeCall(0));
    EXPECT_EQ(calls[1], DarkModeCall(1));
    EXPECT_GT(run.report.IndexOf("dwm-set-attribute " + calls[1]),
              run.report.IndexOf("theme-switched"));
    EXPECT_TRUE(run.report.Has("forwarded 0x0320"));
}

}  // namespace
