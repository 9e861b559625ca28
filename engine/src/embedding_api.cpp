// The embedding interface over the engine's objects. No exception leaves
// these functions: a failure goes to the error route under "platform" and the
// function gives its "none" result.
#include <exception>

#include "engine.h"
#include "program_location.h"
#include "veltrakin/engine/async/error_route.h"
#include "veltrakin/engine/embedding.h"
#include "view_controller.h"

namespace {

constexpr const char kPlatformTag[] = "platform";

template <typename R, typename Fn>
R guarded(R fallback, Fn&& fn) {
    try {
        return fn();
    } catch (...) {
        veltrakin::engine::reportUncaughtError(std::current_exception(), kPlatformTag);
        return fallback;
    }
}

template <typename Fn>
void guardedVoid(Fn&& fn) {
    try {
        fn();
    } catch (...) {
        veltrakin::engine::reportUncaughtError(std::current_exception(), kPlatformTag);
    }
}

}  // namespace

extern "C" {

VeEngineRef VeEngineCreate(const VeEngineProperties* properties) {
    return guarded<VeEngineRef>(nullptr, [&]() -> VeEngineRef {
        auto project = veltrakin::engine::projectFromProperties(
            properties, veltrakin::engine::runningProgramPath());
        if (!project) {
            return nullptr;
        }
        auto* engine = new VeEngine_(std::move(*project));
        // The asset fonts are registered as the loop's first task: after the
        // host has made its window and view, before the application's
        // registrant and main, which the view controller queues after it,
        // and so before the first frame, which comes with the application's
        // root. A task still queued when the engine goes is dropped with its
        // loop.
        engine->scheduler->post(
            [engine] { guardedVoid([engine] { engine->fonts.ensureLoaded(); }); });
        return engine;
    });
}

bool VeEngineDestroy(VeEngineRef engine) {
    if (engine == nullptr) {
        return false;
    }
    return guarded(false, [&] {
        engine->release();
        return true;
    });
}

VePluginRegistryRef VeEngineGetPluginRegistry(VeEngineRef engine) {
    return engine != nullptr ? &engine->registry : nullptr;
}

VePluginRegistrarRef VePluginRegistryGetRegistrarForPlugin(VePluginRegistryRef registry,
                                                           const char* plugin_name) {
    if (registry == nullptr || plugin_name == nullptr) {
        return nullptr;
    }
    return guarded<VePluginRegistrarRef>(nullptr,
                                         [&] { return &registry->registrarFor(plugin_name); });
}

void VeEngineSetNextFrameCallback(VeEngineRef engine, VeVoidCallback callback, void* user_data) {
    if (engine != nullptr) {
        engine->setNextFrameCallback(callback, user_data);
    }
}

void VeEngineReloadSystemFonts(VeEngineRef engine) {
    if (engine != nullptr) {
        guardedVoid([&] { engine->fonts.reload(); });
    }
}

VeViewControllerRef VeViewControllerCreate(int width, int height, VeEngineRef engine) {
    if (engine == nullptr || width <= 0 || height <= 0) {
        return nullptr;
    }
    return guarded<VeViewControllerRef>(
        nullptr, [&] { return VeViewController_::create(width, height, *engine); });
}

void VeViewControllerDestroy(VeViewControllerRef controller) {
    guardedVoid([&] { delete controller; });
}

VeEngineRef VeViewControllerGetEngine(VeViewControllerRef controller) {
    return controller != nullptr ? &controller->engine : nullptr;
}

VeViewRef VeViewControllerGetView(VeViewControllerRef controller) {
    return controller != nullptr && controller->window() != nullptr ? &controller->view : nullptr;
}

void VeViewControllerForceRedraw(VeViewControllerRef controller) {
    if (controller != nullptr) {
        guardedVoid([&] { controller->forceRedraw(); });
    }
}

// Qt delivers events to its own windows; the only top-level event the
// engine takes is a close (QEvent::Close), which it holds while the
// application answers the exit request. *result is 1 then: the host ignores
// the close.
bool VeViewControllerHandleTopLevelWindowProc(VeViewControllerRef controller, intptr_t window,
                                              uint32_t message, uintptr_t wparam, intptr_t lparam,
                                              intptr_t* result) {
    (void)wparam;
    (void)lparam;
    constexpr uint32_t kCloseEvent = 19;  // QEvent::Close
    if (controller == nullptr || message != kCloseEvent || window == 0) {
        return false;
    }
    bool held = false;
    guardedVoid([&] { held = controller->offerClose(reinterpret_cast<QWindow*>(window)); });
    if (held && result != nullptr) {
        *result = 1;
    }
    return held;
}

intptr_t VeViewGetNativeWindow(VeViewRef view) {
    return view != nullptr ? reinterpret_cast<intptr_t>(view->window.data()) : 0;
}

}  // extern "C"
