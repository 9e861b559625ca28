#include "app/ui/shell/shell_module.h"

#include "app/ui/shared_controls/controls_module.h"

// The module's type registration, generated with it.
void qml_register_types_Veltrakin_Shell();

namespace veltrakin::app {

void registerShellModule() {
    static const bool registered = [] {
        registerControlsModule();
        qml_register_types_Veltrakin_Shell();
        return true;
    }();
    (void)registered;
}

}  // namespace veltrakin::app
