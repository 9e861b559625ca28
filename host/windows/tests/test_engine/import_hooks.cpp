/*
 * Records selected system calls that the program makes. Patch rewrites single slots in the main
 * executable's import address table so they point at the Recording wrappers, and it stores the
 * slot's previous address in the matching real pointer. Each wrapper writes a report line and then
 * calls through that pointer; the one exception is GetMessageW in the error mode, which never
 * reaches the system. Only the executable's own table changes, so calls from this DLL or from
 * other modules go straight to the system.
 */
#include "import_hooks.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "report.h"
#include "test_engine_state.h"

namespace {

using DwmSetWindowAttributeFunction = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
using GetMessageWFunction = BOOL(WINAPI*)(LPMSG, HWND, UINT, UINT);
using DefWindowProcWFunction = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);
using ShowWindowFunction = BOOL(WINAPI*)(HWND, int);

// Patch fills these with the addresses the loader had bound. A wrapper can only be reached through
// a slot that was patched, so it never runs while its pointer is still null.
DwmSetWindowAttributeFunction realDwmSetWindowAttribute = nullptr;
GetMessageWFunction realGetMessageW = nullptr;
DefWindowProcWFunction realDefWindowProcW = nullptr;
ShowWindowFunction realShowWindow = nullptr;

int getMessageCalls = 0;

std::string ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return Utf8(name);
}

HRESULT WINAPI RecordingDwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value,
                                              DWORD size) {
    std::string line = "dwm-set-attribute " + std::to_string(attribute) + " " +
                       std::to_string(size) + " " + ClassOf(window);
    // The value is printed only when it has the size of a BOOL. For example, attribute 3 with size
    // 4 and value 1 records "dwm-set-attribute 3 4 <class> 1". Other sizes are logged without
    // their contents.
    if (value != nullptr && size == sizeof(BOOL)) {
        line += " " + std::to_string(*static_cast<const BOOL*>(value));
    }
    Record(line);
    return realDwmSetWindowAttribute(window, attribute, value, size);
}

BOOL WINAPI RecordingGetMessageW(LPMSG message, HWND window, UINT first, UINT last) {
    ++getMessageCalls;
    if (getMessageCalls == 1) {
        Record("message-loop");
    }
    // In this mode every call returns -1 with a last error set and fetches no message. Calls 2 to
    // 100 record nothing. The 101st call ends the process with code 3, so a loop that ignores -1
    // shows up as a line in the report, not as a hang.
    if (TestEngineMode() == "getmessage-error") {
        if (getMessageCalls == 1) {
            Record("getmessage-error");
        }
        if (getMessageCalls > 100) {
            // The program keeps asking after an error: it would spin for ever.
            Record("message-loop-spins");
            ExitProcess(3);
        }
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    return realGetMessageW(message, window, first, last);
}

bool IsWatchedDefaultMessage(UINT message) {
    // Only these two messages are logged, which shows whether the program passed them on to
    // default processing. WM_FONTCHANGE prints as "0x001d", and the declined message at WM_APP +
    // 0x41 prints as "0x8041".
    return message == WM_FONTCHANGE || message == kEngineDeclinedMessage;
}

LRESULT WINAPI RecordingDefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (IsWatchedDefaultMessage(message)) {
        char text[64];
        std::snprintf(text, sizeof(text), "default-window-proc 0x%04x", message);
        Record(text);
    }
    return realDefWindowProcW(window, message, wparam, lparam);
}

BOOL WINAPI RecordingShowWindow(HWND window, int command) {
    Record("show-window " + std::to_string(command) + " " + ClassOf(window));
    return realShowWindow(window, command);
}

// Points the program's import of `function` from `dll` at `replacement`.
template <typename Function>
void Patch(HMODULE module, const char* dll, const char* function, Function replacement,
           Function* original) {
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) {
        return;
    }
    for (auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         import->Name != 0; ++import) {
        // DLL names are compared case-insensitively, while function names are compared exactly. A
        // descriptor without a name table is skipped because its slots cannot be matched to names.
        if (_stricmp(reinterpret_cast<const char*>(base + import->Name), dll) != 0 ||
            import->OriginalFirstThunk == 0) {
            continue;
        }
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        // The name table and the address table run in parallel, so the n-th name belongs to the
        // n-th slot. Both advance together up to the zero entry that ends them.
        for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            auto* by_name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), function) != 0) {
                continue;
            }
            DWORD protection = 0;
            // The slot is made writable only for the duration of the write, and its former
            // protection is then restored.
            VirtualProtect(&addresses->u1.Function, sizeof(addresses->u1.Function), PAGE_READWRITE,
                           &protection);
            *original = reinterpret_cast<Function>(addresses->u1.Function);
            addresses->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&addresses->u1.Function, sizeof(addresses->u1.Function), protection,
                           &protection);
            // Only the first matching slot is patched. When the function is not imported, this
            // line never appears and the real pointer stays null.
            Record(std::string("hooked ") + function);
            return;
        }
    }
}

}  // namespace

void InstallImportHooks() {
    static bool installed = false;
    if (installed) {
        return;
    }
    // The flag is set before patching. Both engine creation and the DPI query call this, so
    // whichever runs first installs the hooks.
    installed = true;
    HMODULE program = GetModuleHandleW(nullptr);
    Patch(program, "dwmapi.dll", "DwmSetWindowAttribute", &RecordingDwmSetWindowAttribute,
          &realDwmSetWindowAttribute);
    Patch(program, "user32.dll", "GetMessageW", &RecordingGetMessageW, &realGetMessageW);
    Patch(program, "user32.dll", "DefWindowProcW", &RecordingDefWindowProcW, &realDefWindowProcW);
    Patch(program, "user32.dll", "ShowWindow", &RecordingShowWindow, &realShowWindow);
}
