#pragma once

namespace veltrakin::app {

// Registers the shared controls' module with the QML type system, once per
// process; a feature whose screens use the controls calls it before it loads
// them.
void registerControlsModule();

}  // namespace veltrakin::app
