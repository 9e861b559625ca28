#include "host_window.h"

#include <QEvent>
#include <QWidget>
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
    if (!QtWindow::AfterCreate()) {
        return false;
    }

    const QSize frame = ClientSize();
    viewController.reset();
    viewController = std::make_unique<EngineViewController>(frame.width(), frame.height(), project);
    if (viewController->Engine() == nullptr || viewController->View() == nullptr) {
        return false;
    }

    RegisterAllPlugins(VeEngineGetPluginRegistry(viewController->Engine()));
    AttachContent(viewController->ViewWindow());

    // The window stays hidden until the engine has a first frame to show.
    viewController->SetNextFrameCallback(&HostWindow::OnFirstFrame, this);
    // A hidden view is never exposed: ask for the first frame.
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
    QtWindow::BeforeDestroy();
}

bool HostWindow::ProcessEvent(QEvent* event) {
    if (viewController && WindowHandle() != nullptr) {
        // The engine takes a close while the application answers the exit
        // request; the close is ignored then and the engine closes again.
        intptr_t result = 0;
        if (viewController->HandleTopLevelWindowProc(WindowHandle()->windowHandle(),
                                                     static_cast<unsigned int>(event->type()),
                                                     &result)) {
            if (event->type() == QEvent::Close) {
                event->ignore();
            }
            return true;
        }
    }
    return QtWindow::ProcessEvent(event);
}
