// The self-update ports of this machine: the local file system, the Qt HTTP
// client (trusting VELTRAKIN_UPDATE_CA too when VELTRAKIN_UPDATE_HOST is
// set), the Qt process launcher, and the configured hosts. The composition
// root hands them to the update step.
#pragma once

#include "app/desktop_update/update_controller.h"
#include "app/startup/startup_context.h"

namespace veltrakin::desktop_update {

UpdatePorts realUpdatePorts(const app::StartupContext& ctx);

}  // namespace veltrakin::desktop_update
