// A small engine behind the embedding interface, for the program's tests: its
// view is a plain child window, a forced redraw finishes a frame at once (a
// hidden view gets no paint requests), and everything the program asks of it
// goes to the report.
#include <windows.h>

#include <objbase.h>
#include <shellscalingapi.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "import_hooks.h"
#include "report.h"
#include "scenario.h"
#include "test_engine_api.h"
#include "test_engine_state.h"
#include "veltrakin/engine/embedding.h"

struct VeEngine_ {
    // Counts the program's handle plus one for each controller. The engine is deleted only when
    // VeEngineDestroy and every VeViewControllerDestroy have released their shares.
    int shares = 1;
    // One-shot callback: ForceRedraw clears it before calling it.
    VeVoidCallback nextFrame = nullptr;
    void* nextFrameData = nullptr;
};

struct VePluginRegistrar_ {
    std::string name;
};

struct VePluginRegistry_ {
    // Keyed by plug-in name. The unique_ptr keeps each registrar at a fixed address, so asking
    // again for the same name returns the same pointer.
    std::map<std::string, std::unique_ptr<VePluginRegistrar_>> registrars;
};

struct VeView_ {
    HWND window = nullptr;
};

struct VeViewController_ {
    VeEngine_* engine = nullptr;
    VeView_* view = nullptr;
    HWND parking = nullptr;  // the view's parent until the program takes it
};

namespace {

// Kept apart from WM_APP + 0x40 and WM_APP + 0x41, which are the messages under test.
constexpr UINT kRunScenarioMessage = WM_APP + 1;
constexpr wchar_t kViewClass[] = L"VeltrakinTestView";
constexpr wchar_t kParkingClass[] = L"VeltrakinTestParking";

VePluginRegistry_ registry;
// Process-wide, so the scenario is posted only once even when several controllers or redraws
// occur.
bool scenarioPosted = false;

LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            HBRUSH brush = CreateSolidBrush(RGB(12, 20, 38));
            FillRect(dc, &paint.rcPaint, brush);
            DeleteObject(brush);
            EndPaint(window, &paint);
            return 0;
        }
        // Runs from dispatch of a posted message, so the program's own message loop is already
        // running at this point.
        case kRunScenarioMessage:
            RunScenario(window);
            return 0;
    }
    // This call goes through the DLL's own import, which Patch leaves untouched, so it is never
    // recorded as the program's default processing.
    return DefWindowProcW(window, message, wparam, lparam);
}

void RegisterClasses() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    WNDCLASSW view{};
    view.lpfnWndProc = ViewProc;
    // The classes belong to the engine module, which is looked up by the same name here and in
    // VeViewControllerCreate. Without that match, CreateWindowExW would not find the classes.
    view.hInstance = GetModuleHandleW(L"veltrakin_engine.dll");
    view.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    view.lpszClassName = kViewClass;
    RegisterClassW(&view);
    WNDCLASSW parking{};
    parking.lpfnWndProc = DefWindowProcW;
    parking.hInstance = view.hInstance;
    parking.lpszClassName = kParkingClass;
    RegisterClassW(&parking);
}

void ReleaseShare(VeEngine_* engine) {
    // Whichever release comes last, engine or controller, deletes the engine.
    if (--engine->shares == 0) {
        Record("engine-ended");
        delete engine;
    }
}

// Records whether the process is still bound to a window class of the
// program when it goes away.
void RecordClassAtExit() {
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    const BOOL registered =
        GetClassInfoExW(GetModuleHandleW(nullptr), L"VELTRAKIN_HOST_WINDOW", &info);
    Record(std::string("exit-class-registered ") + (registered ? "1" : "0"));
}

}  // namespace

std::string TestEngineMode() {
    return Environment("VELTRAKIN_TEST_ENGINE_MODE");
}

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    // Only at a normal exit (reserved is null when the process calls
    // ExitProcess itself rather than being ended).
    if (reason == DLL_PROCESS_DETACH && reserved != nullptr) {
        RecordClassAtExit();
    }
    // Returning FALSE for a process attach would make the DLL fail to load.
    return TRUE;
}

VeEngineRef VeEngineCreate(const VeEngineProperties* properties) {
    InstallImportHooks();
    Record("engine-create");
    APTTYPE apartment = APTTYPE_CURRENT;
    APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
    // The apartment is recorded as its APTTYPE number. The call fails on a thread where COM is not
    // initialized, which is recorded as "none".
    if (SUCCEEDED(CoGetApartmentType(&apartment, &qualifier))) {
        Record("com-apartment " + std::to_string(apartment));
    } else {
        Record("com-apartment none");
    }
    // These three paths go straight into std::string, so they must not be null. Only the entry
    // point may be null, and it is then recorded as "default".
    Record(std::string("assets ") + properties->assets_path);
    Record(std::string("icu ") + properties->icu_data_path);
    Record(std::string("aot ") + properties->aot_library_path);
    Record(std::string("entrypoint ") +
           (properties->dart_entrypoint == nullptr ? "default" : properties->dart_entrypoint));
    Record("argc " + std::to_string(properties->dart_entrypoint_argc));
    for (int i = 0; i < properties->dart_entrypoint_argc; ++i) {
        // Hex keeps each argument one token, even when it is empty or contains spaces.
        Record("arg " + std::to_string(i) + " " + Hex(properties->dart_entrypoint_argv[i]));
    }
    // The properties are still recorded before the refusal, so the report shows what the program
    // asked for.
    if (TestEngineMode() == "no-engine") {
        Record("engine-refused");
        return nullptr;
    }
    return new VeEngine_();
}

bool VeEngineDestroy(VeEngineRef engine) {
    Record("engine-destroy");
    // Releases only the program's share, so a controller that still exists keeps the engine alive.
    ReleaseShare(engine);
    return true;
}

VePluginRegistryRef VeEngineGetPluginRegistry(VeEngineRef) {
    // The registry is one global shared by every engine, and the engine argument is ignored.
    return &registry;
}

VePluginRegistrarRef VePluginRegistryGetRegistrarForPlugin(VePluginRegistryRef registry_ref,
                                                           const char* plugin_name) {
    Record(std::string("registrar ") + plugin_name);
    // operator[] creates an empty slot on first use, which is then filled once. Every request is
    // recorded, including repeated ones.
    auto& slot = registry_ref->registrars[plugin_name];
    if (!slot) {
        slot = std::make_unique<VePluginRegistrar_>();
        slot->name = plugin_name;
    }
    return slot.get();
}

void VeEngineSetNextFrameCallback(VeEngineRef engine, VeVoidCallback callback, void* user_data) {
    Record("next-frame-callback");
    engine->nextFrame = callback;
    engine->nextFrameData = user_data;
}

void VeEngineReloadSystemFonts(VeEngineRef) {
    Record("reload-system-fonts");
}

VeViewControllerRef VeViewControllerCreate(int width, int height, VeEngineRef engine) {
    Record("view-controller-create " + std::to_string(width) + " " + std::to_string(height));
    const std::string mode = TestEngineMode();
    // Returns before any share is taken, so the engine's count is unchanged.
    if (mode == "no-controller") {
        return nullptr;
    }
    auto* controller = new VeViewController_();
    controller->engine = engine;
    ++engine->shares;
    // The controller holds an engine share but no view or parking window. The null checks in
    // Destroy and ForceRedraw rely on this.
    if (mode == "no-view") {
        return controller;
    }
    RegisterClasses();
    HINSTANCE module = GetModuleHandleW(L"veltrakin_engine.dll");
    // The parking popup has no WS_VISIBLE style and stays hidden. Because of that, the view is not
    // visible and gets no paint requests until the program reparents it.
    controller->parking = CreateWindowExW(0, kParkingClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                          nullptr, module, nullptr);
    controller->view = new VeView_();
    controller->view->window =
        CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width,
                        height, controller->parking, nullptr, module, nullptr);
    return controller;
}

void VeViewControllerDestroy(VeViewControllerRef controller) {
    Record("view-controller-destroy");
    // The view is destroyed first, by its own handle, because it may have been moved under the
    // program's window and would not go away with the parking window.
    if (controller->view != nullptr) {
        DestroyWindow(controller->view->window);
        delete controller->view;
    }
    if (controller->parking != nullptr) {
        DestroyWindow(controller->parking);
    }
    ReleaseShare(controller->engine);
    delete controller;
}

VeEngineRef VeViewControllerGetEngine(VeViewControllerRef controller) {
    return controller->engine;
}

VeViewRef VeViewControllerGetView(VeViewControllerRef controller) {
    return controller->view;
}

void VeViewControllerForceRedraw(VeViewControllerRef controller) {
    Record("force-redraw");
    if (controller->view == nullptr) {
        return;
    }
    // Without a view, a redraw is only recorded: no frame callback runs and no scenario is posted.
    VeEngine_* engine = controller->engine;
    if (engine->nextFrame != nullptr) {
        VeVoidCallback callback = engine->nextFrame;
        // The callback is cleared before it is called, so it runs only once even if it triggers
        // another redraw.
        engine->nextFrame = nullptr;
        Record("frame");
        callback(engine->nextFrameData);
        HWND top = GetAncestor(controller->view->window, GA_ROOT);
        // Shows whether the callback made the program's top-level window visible.
        Record(std::string("after-first-frame-visible ") + (IsWindowVisible(top) ? "1" : "0"));
    }
    // Posted to the view so the scenario runs when the program's loop dispatches the message, not
    // inside this call.
    if (!scenarioPosted) {
        scenarioPosted = true;
        PostMessageW(controller->view->window, kRunScenarioMessage, 0, 0);
    }
}

bool VeViewControllerHandleTopLevelWindowProc(VeViewControllerRef, intptr_t, uint32_t message,
                                              uintptr_t, intptr_t, intptr_t* result) {
    switch (message) {
        case WM_FONTCHANGE:
        case WM_DPICHANGED:
        case WM_ACTIVATE:
        case WM_DWMCOLORIZATIONCOLORCHANGED:
        case kEngineDeclinedMessage: {
            char text[64];
            std::snprintf(text, sizeof(text), "forwarded 0x%04x", message);
            Record(text);
            // Each listed message is recorded as "forwarded 0x...", for example "forwarded 0x02e0"
            // for WM_DPICHANGED. Returning false leaves the message to the program.
            return false;
        }
        // Only this message is claimed, and the program is given kEngineHandledResult (4242) to
        // return.
        case kEngineHandledMessage:
            Record("forwarded-and-handled");
            *result = kEngineHandledResult;
            return true;
    }
    return false;
}

intptr_t VeViewGetNativeWindow(VeViewRef view) {
    return reinterpret_cast<intptr_t>(view->window);
}

uint32_t VeDesktopGetDpiForMonitor(VeMonitorRef monitor) {
    InstallImportHooks();
    UINT dpi_x = 96;
    UINT dpi_y = 96;
    // 96 is the unscaled DPI and is returned whenever the query fails. Each failure is recorded.
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y))) {
        Record("dpi-query-failed");
        return 96;
    }
    // Only the first successful query is recorded, so repeated calls do not flood the report.
    static bool recorded = false;
    if (!recorded) {
        recorded = true;
        Record("dpi-query " + std::to_string(dpi_x));
    }
    return dpi_x;
}

void VeDesktopResyncOutputStreams(void) {
    Record("resync-output-streams");
}

void VeTestRecord(const char* line) {
    Record(line);
}

const char* VeTestRegistrarName(VePluginRegistrarRef registrar) {
    // The name stays valid for the whole process because registrars are never removed from the
    // registry.
    return registrar == nullptr ? "(none)" : registrar->name.c_str();
}

}  // extern "C"
