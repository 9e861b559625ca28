#pragma once

namespace veltrakin::app {

// Registers the shell's module, and the shared controls' module it is built
// from, with the QML type system, once per process; the root view calls it
// before it loads the home page.
void registerShellModule();

}  // namespace veltrakin::app
