// The UI toolkit over the engine's application host.
#pragma once

#include <memory>

#include "app/startup/startup_ports.h"
#include "veltrakin/engine/app_host.h"

namespace ve {

class QtScheduler;

class EngineToolkit : public Toolkit {
  public:
    explicit EngineToolkit(AppHost& host);
    ~EngineToolkit() override;

    // Needs Qt's application object; makes the loop the current scheduler
    // when the engine has not done so.
    void bind() override;
    QQmlEngine* qmlEngine() override;
    void showEmptyRoot(std::uint32_t argb) override;

  private:
    AppHost& host_;
    std::unique_ptr<QtScheduler> ownScheduler_;
};

}  // namespace ve
