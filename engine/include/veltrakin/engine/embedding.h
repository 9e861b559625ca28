// The engine's embedding interface: everything a host program uses to run the
// application library inside the engine. Plain C with opaque handles and no
// toolkit types, so the Linux program, the Windows program and any engine that
// implements it compile against this one header.
//
// Native windows travel as integers: on Windows they are HWND values; on
// Linux the address of the view's QWindow. A monitor has its platform's own
// type: the HMONITOR on Windows, the QScreen on Linux. Window messages are
// passed as message, wparam and lparam.
#ifndef VELTRAKIN_ENGINE_EMBEDDING_H_
#define VELTRAKIN_ENGINE_EMBEDDING_H_

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(VELTRAKIN_ENGINE_IMPLEMENTATION)
#define VE_EXPORT __declspec(dllexport)
#else
#define VE_EXPORT __declspec(dllimport)
#endif
#else
#define VE_EXPORT __attribute__((visibility("default")))
#endif

// A monitor: HMONITOR (as <windows.h> declares it) on Windows, the QScreen
// on Linux.
#if defined(_WIN32)
struct HMONITOR__;
typedef struct HMONITOR__* VeMonitorRef;
#elif defined(__cplusplus)
class QScreen;
typedef QScreen* VeMonitorRef;
#else
typedef struct QScreen* VeMonitorRef;
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VeEngine_* VeEngineRef;
typedef struct VeViewController_* VeViewControllerRef;
typedef struct VeView_* VeViewRef;
typedef struct VePluginRegistrar_* VePluginRegistrarRef;
typedef struct VePluginRegistry_* VePluginRegistryRef;

// The engine project. Relative paths resolve against the folder holding the
// running program. Every text is UTF-8.
typedef struct {
    const char* assets_path;            // "data/<asset folder>"
    const char* icu_data_path;          // "data/icudtl.dat"
    const char* aot_library_path;       // "data/app.so"
    const char* dart_entrypoint;        // NULL or "" for the default entry
    int dart_entrypoint_argc;           // entry arguments handed to the application
    const char** dart_entrypoint_argv;  // argc UTF-8 texts
} VeEngineProperties;

typedef void (*VeVoidCallback)(void* user_data);

// Creates an engine from the project; NULL when it cannot be made. The engine
// does not run the application until a view controller starts it.
VE_EXPORT VeEngineRef VeEngineCreate(const VeEngineProperties* properties);
// Releases the caller's share of the engine.
VE_EXPORT bool VeEngineDestroy(VeEngineRef engine);
// The registry that hands out one registrar per plug-in name.
VE_EXPORT VePluginRegistryRef VeEngineGetPluginRegistry(VeEngineRef engine);
VE_EXPORT VePluginRegistrarRef VePluginRegistryGetRegistrarForPlugin(VePluginRegistryRef registry,
                                                                     const char* plugin_name);
// One-shot: called on the engine's next rendered frame.
VE_EXPORT void VeEngineSetNextFrameCallback(VeEngineRef engine, VeVoidCallback callback,
                                            void* user_data);
VE_EXPORT void VeEngineReloadSystemFonts(VeEngineRef engine);

// Creates a view controller of width x height physical pixels. This loads the
// application library, starts the engine and queues the application's start;
// the application's plug-in registrant and entry run as the first loop tasks.
// The controller takes ownership of the engine (shared with the caller's
// reference until VeEngineDestroy). NULL when the view cannot be made.
VE_EXPORT VeViewControllerRef VeViewControllerCreate(int width, int height, VeEngineRef engine);
VE_EXPORT void VeViewControllerDestroy(VeViewControllerRef controller);
// The controller's engine and view, or NULL when either could not be made.
VE_EXPORT VeEngineRef VeViewControllerGetEngine(VeViewControllerRef controller);
VE_EXPORT VeViewRef VeViewControllerGetView(VeViewControllerRef controller);
// Asks for a frame now, even while the view is hidden. The engine's first
// frame is the application's first screen: before the application has handed
// over its root there is none; after it, the next-frame callback runs once
// the frame is drawn (a view its platform lets draw while hidden) or ready to
// draw when the window is shown. No frame is drawn off screen.
VE_EXPORT void VeViewControllerForceRedraw(VeViewControllerRef controller);
// Offers a top-level window message to the engine. Returns true and sets
// *result when the engine handled it; false when it declines.
VE_EXPORT bool VeViewControllerHandleTopLevelWindowProc(VeViewControllerRef controller,
                                                        intptr_t window, uint32_t message,
                                                        uintptr_t wparam, intptr_t lparam,
                                                        intptr_t* result);

VE_EXPORT intptr_t VeViewGetNativeWindow(VeViewRef view);

// The DPI of a monitor (96 when unknown).
VE_EXPORT uint32_t VeDesktopGetDpiForMonitor(VeMonitorRef monitor);
// Re-syncs the engine's output streams with the process's standard streams.
VE_EXPORT void VeDesktopResyncOutputStreams(void);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VELTRAKIN_ENGINE_EMBEDDING_H_
