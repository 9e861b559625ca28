// The program's entry: console and COM set-up, the engine project with the
// command-line arguments, the main window and the message loop.
#include <windows.h>

#include <objbase.h>

#include <memory>

#include "debug_console.h"
#include "engine_project.h"
#include "entrypoint_arguments.h"
#include "host_window.h"

namespace {

constexpr int kExitFailure = 1;

// Dispatches messages until the quit message. GetMessageW gives -1 on an
// error; the loop then ends instead of dispatching a message it never got.
bool RunMessageLoop() {
    MSG message;
    for (;;) {
        const BOOL result = GetMessageW(&message, nullptr, 0, 0);
        if (result == 0) {
            return true;
        }
        if (result == -1) {
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

int APIENTRY wWinMain(_In_ HINSTANCE instance, _In_opt_ HINSTANCE previous,
                      _In_ wchar_t* command_line, _In_ int show_command) {
    (void)instance;
    (void)previous;
    (void)command_line;
    (void)show_command;  // the window shows itself on the engine's first frame

    // Started from a console: use it. Otherwise open one only under a debugger.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) {
        OpenDebugConsole();
    }

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project("data");
    project.SetEntrypointArguments(CollectEntrypointArguments());

    auto window = std::make_unique<HostWindow>(project);
    if (!window->CreateNativeWindow(L"Veltrakin", Win32Window::Point{10, 10},
                                    Win32Window::Size{1280, 800})) {
        window.reset();
        return kExitFailure;
    }
    window->SetExitOnClose(true);

    const bool loop_ended_cleanly = RunMessageLoop();

    CoUninitialize();
    window.reset();
    return loop_ended_cleanly ? 0 : kExitFailure;
}
