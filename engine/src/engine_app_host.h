// The engine's side of engine::AppHost, handed to the application's entries.
#pragma once

#include "veltrakin/engine/app_host.h"

struct VeViewController_;

namespace veltrakin::engine {

// Owns nothing; it must not outlive its controller, which holds it in a shared pointer that the
// queued entry tasks see only weakly.
class EngineAppHost : public AppHost {
  public:
    explicit EngineAppHost(VeViewController_& controller) : controller_(controller) {}

    const std::vector<std::string>& entryArguments() const override;
    std::string assetFolder() const override;
    std::string programPath() const override;
    Messenger& messenger() override;
    QQmlEngine& qmlEngine() override;
    void setRootItem(QQuickItem* root) override;
    void setExitRequestHandler(ExitRequestHandler handler) override;

  private:
    // A reference, so every call reads the controller's current state.
    VeViewController_& controller_;
};

}  // namespace veltrakin::engine
