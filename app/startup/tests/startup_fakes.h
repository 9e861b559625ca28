// Test doubles of the start-up's ports and a fixture that runs the start-up
// on virtual time with a real messenger, a real log folder and real hooks.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/assets/license_registry.h"
#include "app/diagnostics/diag_log.h"
#include "app/platform/test/map_environment.h"
#include "app/startup/app_main.h"
#include "app/startup/error_hooks.h"
#include "temp_folder.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::app::testing {

using veltrakin::testing::readFile;
using veltrakin::testing::TempFolder;
using veltrakin::testing::writeFile;

// Records each call in order. bind throws when failBind is set, and showEmptyRoot keeps the colour
// it was given so tests can compare it with kEmptyRootColor.
class FakeToolkit : public Toolkit {
  public:
    void bind() override {
        calls.push_back("bind");
        if (failBind) {
            throw std::runtime_error("toolkit_unbound: no engine");
        }
    }
    QQmlEngine* qmlEngine() override { return nullptr; }
    void showEmptyRoot(std::uint32_t argb) override {
        calls.push_back("root");
        root = argb;
    }

    bool failBind = false;
    std::vector<std::string> calls;
    std::optional<std::uint32_t> root;
};

// Serves assets from an in-memory map and counts every read, hit or miss, so tests can show when
// the licence text is actually read; a path not in the map throws with an "asset_missing:"
// message.
class FakeAssets : public AssetSource {
  public:
    std::string readText(const std::string& path) const override {
        ++reads;
        auto it = files.find(path);
        if (it == files.end()) {
            throw std::runtime_error("asset_missing: " + path);
        }
        return it->second;
    }
    std::map<std::string, std::string> files;
    mutable int reads = 0;
};

// Returns a fixed program path and OS text, which startLine's expected text repeats; setting
// failProgramPath makes programPath throw.
class FakeSystem : public SystemInfo {
  public:
    std::string programPath() const override {
        if (failProgramPath) {
            throw std::runtime_error("program path unknown");
        }
        return "/opt/veltrakin/Veltrakin";
    }
    std::string osVersionText() const override { return "Debian GNU/Linux 12 (bookworm)"; }
    bool failProgramPath = false;
};

// Fixed clock for DiagLog, so every log line carries kStartupStamp; the two must change together.
inline DiagLog::TimePoint startupClock() {
    using namespace std::chrono;
    return DiagLog::TimePoint(sys_days(2025y / March / 1) + 14h + 5min + 9s + 123ms);
}
inline constexpr const char* kStartupStamp = "2025-03-01T14:05:09.123Z";

class StartupFixture : public ::testing::Test {
  protected:
    // Saves and clears the engine's uncaught-error handler so TearDown can restore it, and points
    // LOCALAPPDATA at the temp folder so the log lands there. Every window_manager call is
    // answered with the one windowManager promise, which stays pending until a test settles it.
    void SetUp() override {
        previousRoute_ = engine::setUncaughtErrorHandler(nullptr);
        DiagLog::setClockForTesting(startupClock);
        env.set("LOCALAPPDATA", dir.path().string());
        assets->files["assets/fonts/OFL.txt"] =
            "Copyright the font authors\n\nSIL OPEN FONT LICENSE";
        messenger.setMethodHandler("veltrakin/window_manager",
                                   [this](const std::string& method, const engine::Value&) {
                                       windowManagerCalls.push_back(method);
                                       return windowManager.future();
                                   });
        // The context holds raw pointers to fixture members, so it must not be used after the
        // fixture is gone.
        ctx->messenger = &messenger;
        ctx->toolkit = &toolkit;
        ctx->assets = assets;
        ctx->environment = &env;
        ctx->system = &system;
    }
    void TearDown() override {
        // Pending tasks run first, while the hooks, registry and log are still in their test
        // state; only then is each global put back.
        loop.runUntilIdle();
        FrameworkErrorHook::uninstallForTesting();
        PlatformErrorHook::uninstallForTesting();
        LicenseRegistry::resetForTesting();
        DiagLog::resetForTesting();
        DiagLog::setClockForTesting(nullptr);
        engine::setUncaughtErrorHandler(previousRoute_);
    }

    std::string logText() const { return readFile(logFile()); }
    std::filesystem::path logFile() const {
        return dir.path() / "Veltrakin" / "logs" / "veltrakin.log";
    }
    // Builds one expected log line, e.g. line("error:zone", "boom") gives
    // "2025-03-01T14:05:09.123Z [error:zone] boom\n".
    std::string line(const std::string& tag, const std::string& message) const {
        return std::string(kStartupStamp) + " [" + tag + "] " + message + "\n";
    }
    std::string startLine() const {
        return line(
            "app", "start build=15 exe=/opt/veltrakin/Veltrakin os=Debian GNU/Linux 12 (bookworm)");
    }

    // Declared before scope, so scope is destroyed first and the scheduler outlives the time it is
    // current.
    engine::ManualScheduler loop;
    engine::ScopedScheduler scope{loop};
    TempFolder dir;
    platform::MapEnvironment env;
    FakeToolkit toolkit;
    std::shared_ptr<FakeAssets> assets = std::make_shared<FakeAssets>();
    FakeSystem system;
    engine::Messenger messenger;
    engine::Promise<engine::Value> windowManager;
    std::vector<std::string> windowManagerCalls;
    std::shared_ptr<StartupContext> ctx = std::make_shared<StartupContext>();

  private:
    engine::ErrorHandler previousRoute_;
};

}  // namespace veltrakin::app::testing
