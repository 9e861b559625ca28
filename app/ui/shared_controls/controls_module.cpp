#include "app/ui/shared_controls/controls_module.h"

// The module's type registration, generated with it.
void qml_register_types_Veltrakin_Controls();

namespace veltrakin::app {

void registerControlsModule() {
    static const bool registered = [] {
        qml_register_types_Veltrakin_Controls();
        return true;
    }();
    (void)registered;
}

}  // namespace veltrakin::app
