// The UI toolkit over the engine's application host.
#pragma once

#include <memory>

#include "app/startup/startup_ports.h"
#include "veltrakin/engine/app_host.h"

namespace veltrakin::engine {
class QtScheduler;
}

namespace veltrakin::platform {

class EngineToolkit : public app::Toolkit {
  public:
    explicit EngineToolkit(engine::AppHost& host);
    ~EngineToolkit() override;

    // Needs Qt's application object; makes the loop the current scheduler
    // when the engine has not done so.
    void bind() override;
    QQmlEngine* qmlEngine() override;
    void showEmptyRoot(std::uint32_t argb) override;

  private:
    engine::AppHost& host_;
    std::unique_ptr<engine::QtScheduler> ownScheduler_;
};

}  // namespace veltrakin::platform
