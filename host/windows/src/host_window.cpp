#include "host_window.h"

#include <algorithm>
#include <string>

#include "plugin_registrant.h"

namespace {
constexpr const char kStartMinimizedArgument[] = "--minimized";
}

HostWindow::HostWindow(const EngineProject& project) : project(project) {}

HostWindow::~HostWindow() {
    viewController.reset();
}

bool HostWindow::AfterCreate() {
    if (!Win32Window::AfterCreate()) {
        return false;
    }

    const RECT frame = ClientRect();
    viewController.reset();
    viewController = std::make_unique<EngineViewController>(frame.right - frame.left,
                                                            frame.bottom - frame.top, project);
    if (viewController->Engine() == nullptr || viewController->View() == nullptr) {
        return false;
    }

    RegisterAllPlugins(VeEngineGetPluginRegistry(viewController->Engine()));
    AttachContent(reinterpret_cast<HWND>(viewController->ViewWindow()));

    // The window stays hidden until the engine has a first frame to show.
    viewController->SetNextFrameCallback(&HostWindow::OnFirstFrame, this);
    // A hidden view gets no paint requests: ask for the first frame.
    viewController->ForceRedraw();
    return true;
}

void HostWindow::OnFirstFrame(void* user_data) {
    auto* that = static_cast<HostWindow*>(user_data);
    if (!that->StartsMinimized()) {
        that->ShowNormal();
    }
}

bool HostWindow::StartsMinimized() const {
    const auto& arguments = project.EntrypointArguments();
    return std::find(arguments.begin(), arguments.end(), std::string(kStartMinimizedArgument)) !=
           arguments.end();
}

void HostWindow::BeforeDestroy() {
    viewController.reset();
    Win32Window::BeforeDestroy();
}

LRESULT HostWindow::ProcessMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (viewController) {
        intptr_t result = 0;
        if (viewController->HandleTopLevelWindowProc(reinterpret_cast<intptr_t>(window), message,
                                                     wparam, lparam, &result)) {
            return result;
        }
    }

    if (message == WM_FONTCHANGE && viewController && viewController->Engine() != nullptr) {
        viewController->ReloadSystemFonts();
    }

    return Win32Window::ProcessMessage(window, message, wparam, lparam);
}
