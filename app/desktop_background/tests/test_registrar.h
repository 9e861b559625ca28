// A plug-in registrar standing for the engine's: a messenger of its own and
// a real top-level window, so the desktop plug-ins run as in the program.
#pragma once

#include <QWindow>
#include <memory>
#include <vector>

#include "veltrakin/engine/plugin_registrar.h"

namespace veltrakin::desktop_background::testing {

class TestRegistrar : public engine::PluginRegistrar {
  public:
    TestRegistrar(engine::Messenger& messenger, QWindow* window)
        : messenger_(messenger), window_(window) {}
    ~TestRegistrar() override {
        while (!plugins_.empty()) {
            plugins_.pop_back();
        }
    }

    const std::string& pluginName() const override { return name_; }
    engine::Messenger& messenger() override { return messenger_; }
    QWindow* view() const override { return window_; }
    QWindow* topLevelWindow() const override { return window_; }
    void addPlugin(std::unique_ptr<engine::Plugin> plugin) override {
        plugins_.push_back(std::move(plugin));
    }
    void setWindow(QWindow* window) { window_ = window; }

  private:
    std::string name_ = "test";
    engine::Messenger& messenger_;
    QWindow* window_;
    std::vector<std::unique_ptr<engine::Plugin>> plugins_;
};

}  // namespace veltrakin::desktop_background::testing
