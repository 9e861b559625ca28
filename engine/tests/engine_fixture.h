// An engine started from the test application library in the test bundle
// beside the test program, with helpers to turn Qt's loop and read what the
// application recorded.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "veltrakin/engine/embedding.h"

namespace veltrakin::engine::testing {

// Relative to the test program's folder, as the host's paths are.
inline constexpr const char* kTestAppLibrary = "engine_test_bundle/data/app.so";
inline constexpr const char* kTestAssets = "engine_test_bundle/data/engine_assets";

class EngineFixture : public ::testing::Test {
  protected:
    ~EngineFixture() override { stop(); }

    VeEngineRef createEngine(const std::string& appLibrary = kTestAppLibrary,
                             std::vector<std::string> arguments = {}) {
        arguments_ = std::move(arguments);
        argv_.clear();
        for (const std::string& argument : arguments_) {
            argv_.push_back(argument.c_str());
        }
        appLibrary_ = appLibrary;
        VeEngineProperties properties{};
        properties.assets_path = assets_.c_str();
        properties.icu_data_path = "engine_test_bundle/data/icudtl.dat";
        properties.aot_library_path = appLibrary_.c_str();
        properties.dart_entrypoint_argc = static_cast<int>(argv_.size());
        properties.dart_entrypoint_argv = argv_.empty() ? nullptr : argv_.data();
        engine = VeEngineCreate(&properties);
        return engine;
    }

    // Engine and view controller; the application's record starts empty.
    void start(std::vector<std::string> arguments = {}) {
        ASSERT_NE(createEngine(kTestAppLibrary, std::move(arguments)), nullptr);
        resetRecord();
        controller = VeViewControllerCreate(800, 600, engine);
        ASSERT_NE(controller, nullptr);
    }

    void stop() {
        if (controller != nullptr) {
            VeViewControllerDestroy(controller);
            controller = nullptr;
        }
        if (engine != nullptr) {
            VeEngineDestroy(engine);
            engine = nullptr;
        }
    }

    // Turns the loop until `done` holds (or the loop has nothing left).
    static void turnLoopUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }

    std::vector<std::string> record() const {
        std::vector<std::string> lines;
        if (auto fn = symbol<const char* (*)()>("VeltrakinTestAppRecord")) {
            std::istringstream in(fn());
            for (std::string line; std::getline(in, line);) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    bool recorded(const std::string& prefix) const {
        for (const std::string& line : record()) {
            if (line.rfind(prefix, 0) == 0) {
                return true;
            }
        }
        return false;
    }

    std::string recordedValue(const std::string& key) const {
        for (const std::string& line : record()) {
            if (line.rfind(key + "=", 0) == 0) {
                return line.substr(key.size() + 1);
            }
        }
        return "<none>";
    }

    // The asset folder of the engines created from here on.
    void useAssets(std::string folder) { assets_ = std::move(folder); }

    VeEngineRef engine = nullptr;
    VeViewControllerRef controller = nullptr;

  protected:
    template <typename Fn>
    static Fn symbol(const char* name) {
        const std::string path =
            QCoreApplication::applicationDirPath().toStdString() + "/" + kTestAppLibrary;
        // The engine keeps the library loaded for the process; so does this.
        void* handle = dlopen(path.c_str(), RTLD_NOW);
        return handle != nullptr ? reinterpret_cast<Fn>(dlsym(handle, name)) : nullptr;
    }

  private:
    void resetRecord() const {
        if (auto fn = symbol<void (*)()>("VeltrakinTestAppReset")) {
            fn();
        }
    }

    std::vector<std::string> arguments_;
    std::vector<const char*> argv_;
    std::string appLibrary_;
    std::string assets_ = kTestAssets;
};

}  // namespace veltrakin::engine::testing
