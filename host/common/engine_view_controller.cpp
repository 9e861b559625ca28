/*
 * Wraps the embedding's C calls: the constructor builds properties from the project, creates the
 * engine and then a view controller on it, and the destructor releases both. The accessors all go
 * through the controller, so they give null or 0 whenever it was never made.
 */
#include "engine_view_controller.h"

#include <vector>

EngineViewController::EngineViewController(int width, int height, const EngineProject& project) {
    std::vector<const char*> argv;
    const VeEngineProperties properties = project.Properties(argv);
    engine = VeEngineCreate(&properties);
    // When the engine cannot be created, no controller is made, and Engine(), View() and
    // ViewWindow() all report nothing.
    if (engine == nullptr) {
        return;
    }
    controller = VeViewControllerCreate(width, height, engine);
}

EngineViewController::~EngineViewController() {
    // The controller, which shares the engine, is released before this object's own share.
    if (controller != nullptr) {
        VeViewControllerDestroy(controller);
    }
    if (engine != nullptr) {
        VeEngineDestroy(engine);
    }
}

VeEngineRef EngineViewController::Engine() const {
    // This asks the controller, not the engine field, so an engine without a controller still
    // reads as null.
    return controller != nullptr ? VeViewControllerGetEngine(controller) : nullptr;
}

VeViewRef EngineViewController::View() const {
    return controller != nullptr ? VeViewControllerGetView(controller) : nullptr;
}

intptr_t EngineViewController::ViewWindow() const {
    VeViewRef view = View();
    return view != nullptr ? VeViewGetNativeWindow(view) : 0;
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

bool EngineViewController::HandleTopLevelWindowProc(intptr_t window, uint32_t message,
                                                    uintptr_t wparam, intptr_t lparam,
                                                    intptr_t* result) {
    // The engine's answer goes to a local first, so *result changes only when the engine handled
    // the message.
    intptr_t engine_result = 0;
    if (!VeViewControllerHandleTopLevelWindowProc(controller, window, message, wparam, lparam,
                                                  &engine_result)) {
        return false;
    }
    *result = engine_result;
    return true;
}
