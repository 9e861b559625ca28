/*
 * Checks the plug-in registrant in three ways. The default list registers in a fixed order. A
 * plug-in whose registration throws is reported with one stdout line and left out of the
 * registered list, while the plug-ins after it still register. The failure line has a fixed
 * wording. The fixture resets the registrant's record before and after each test, so no
 * registration carries over from one test to the next.
 */
#include "app/startup/plugin_registrant.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace veltrakin::app {
namespace {

class PluginRegistrantTest : public ::testing::Test {
  protected:
    void SetUp() override { PluginRegistrant::resetForTesting(); }
    void TearDown() override { PluginRegistrant::resetForTesting(); }
};

TEST_F(PluginRegistrantTest, RegistersTheFivePluginsInOrder) {
    PluginRegistrant::registerPlugins();
    EXPECT_EQ(PluginRegistrant::registered(),
              (std::vector<std::string>{"desktop_notifications", "web_authentication",
                                        "path_provider", "preferences", "url_launcher"}));
}

TEST_F(PluginRegistrantTest, FailingRegistrationPrintsOneLineAndTheRestStillRun) {
    auto plugins = PluginRegistrant::plugins();
    // A std::exception supplies its message, but a thrown int has none, so that report reads
    // "unknown error", as the expected output shows.
    plugins[1].registerWith = [] { throw std::runtime_error("no browser helper"); };
    plugins[3].registerWith = [] { throw 7; };
    ::testing::internal::CaptureStdout();
    PluginRegistrant::registerPlugins(plugins);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, PluginRegistrant::failureLine("web_authentication", "no browser helper") + "\n" +
                       PluginRegistrant::failureLine("preferences", "unknown error") + "\n");
    EXPECT_EQ(PluginRegistrant::registered(),
              (std::vector<std::string>{"desktop_notifications", "path_provider", "url_launcher"}));
}

TEST_F(PluginRegistrantTest, FailureLineNamesThePluginTheErrorAndTheRemedy) {
    EXPECT_EQ(PluginRegistrant::failureLine("url_launcher", "boom"),
              "`url_launcher` threw an error: boom. The application may not work as expected "
              "until you remove this plug-in from the project's package list.");
}

}  // namespace
}  // namespace veltrakin::app
