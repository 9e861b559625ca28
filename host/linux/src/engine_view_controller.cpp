/*
 * Wraps the engine's C interface for one view. The constructor creates an engine from the
 * project's properties and then a view controller bound to that engine, and the destructor
 * releases both. The accessors reach the engine and the view through the controller. They return
 * null when the controller is null.
 */
#include "engine_view_controller.h"

#include <vector>

EngineViewController::EngineViewController(int width, int height, const EngineProject& project) {
    // The vector is handed to Properties and stays alive until the constructor returns, so it
    // lasts past VeEngineCreate.
    std::vector<const char*> argv;
    const VeEngineProperties properties = project.Properties(argv);
    engine = VeEngineCreate(&properties);
    // Without an engine no controller is created; the destructor and the accessors check for null.
    if (engine == nullptr) {
        return;
    }
    controller = VeViewControllerCreate(width, height, engine);
}

// The controller was created from the engine, so it is destroyed first.
EngineViewController::~EngineViewController() {
    if (controller != nullptr) {
        VeViewControllerDestroy(controller);
    }
    if (engine != nullptr) {
        VeEngineDestroy(engine);
    }
}

VeEngineRef EngineViewController::Engine() const {
    return controller != nullptr ? VeViewControllerGetEngine(controller) : nullptr;
}

VeViewRef EngineViewController::View() const {
    return controller != nullptr ? VeViewControllerGetView(controller) : nullptr;
}

QWindow* EngineViewController::ViewWindow() const {
    VeViewRef view = View();
    // The view's native window handle is reinterpreted directly as its QWindow.
    return view != nullptr ? reinterpret_cast<QWindow*>(VeViewGetNativeWindow(view)) : nullptr;
}

void EngineViewController::ForceRedraw() {
    VeViewControllerForceRedraw(controller);
}

void EngineViewController::SetNextFrameCallback(VeVoidCallback callback, void* user_data) {
    VeEngineSetNextFrameCallback(Engine(), callback, user_data);
}

void EngineViewController::ReloadSystemFonts() {
    VeEngineReloadSystemFonts(Engine());
}

bool EngineViewController::HandleTopLevelWindowProc(QWindow* window, unsigned int message,
                                                    intptr_t* result) {
    return VeViewControllerHandleTopLevelWindowProc(controller, reinterpret_cast<intptr_t>(window),
                                                    message, 0, 0, result);
}
