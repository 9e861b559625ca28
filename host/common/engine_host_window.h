// The main window of both programs: the platform's top-level window that
// hosts the engine's view, registers the plug-ins and shows itself on the
// engine's first frame unless the program was started with "--minimized".
// Each program derives its HostWindow from it and adds its window messages.
//
// `Window` is the platform's window class (AfterCreate, BeforeDestroy,
// ShowNormal, AttachContent); `Platform` turns its client area into physical
// pixels (ClientSize) and the view's native window into the type that
// AttachContent takes (ContentWindow).
#ifndef VELTRAKIN_HOST_COMMON_ENGINE_HOST_WINDOW_H_
#define VELTRAKIN_HOST_COMMON_ENGINE_HOST_WINDOW_H_

#include <algorithm>
#include <memory>
#include <string>

#include "engine_project.h"
#include "engine_view_controller.h"
#include "plugin_registrant.h"

// A client area in physical pixels.
struct ClientPixels {
    int width;
    int height;
};

template <typename Window, typename Platform>
class EngineHostWindow : public Window {
  public:
    explicit EngineHostWindow(const EngineProject& project) : project(project) {}
    ~EngineHostWindow() override { viewController.reset(); }

  protected:
    bool AfterCreate() override {
        if (!Window::AfterCreate()) {
            return false;
        }

        const auto frame = Platform::ClientSize(*this);
        viewController.reset();
        viewController = std::make_unique<EngineViewController>(frame.width, frame.height, project);
        if (viewController->Engine() == nullptr || viewController->View() == nullptr) {
            return false;
        }

        RegisterAllPlugins(VeEngineGetPluginRegistry(viewController->Engine()));
        Window::AttachContent(Platform::ContentWindow(viewController->ViewWindow()));

        // The window stays hidden until the engine has a first frame to show.
        viewController->SetNextFrameCallback(&EngineHostWindow::OnFirstFrame, this);
        // A hidden view is never asked to paint: ask for the first frame.
        viewController->ForceRedraw();
        return true;
    }

    void BeforeDestroy() override {
        viewController.reset();
        Window::BeforeDestroy();
    }

    EngineProject project;
    std::unique_ptr<EngineViewController> viewController;

  private:
    static void OnFirstFrame(void* user_data) {
        auto* that = static_cast<EngineHostWindow*>(user_data);
        if (!that->StartsMinimized()) {
            that->ShowNormal();
        }
    }

    bool StartsMinimized() const {
        const auto& arguments = project.EntrypointArguments();
        return std::find(arguments.begin(), arguments.end(),
                         std::string(kStartMinimizedArgument)) != arguments.end();
    }

    static constexpr const char* kStartMinimizedArgument = "--minimized";
};

#endif  // VELTRAKIN_HOST_COMMON_ENGINE_HOST_WINDOW_H_
