/*
 * Starts the program as a child process, with a fresh temporary report path added to the
 * environment it inherits. It then waits for the program, either plainly or as its debugger, for
 * at most 60 seconds per wait, and terminates it if it overruns. Finally it reads and deletes the
 * report. The environment variables are set on this process just around CreateProcessW and removed
 * right after, so one run's settings do not reach the next, and runs must not overlap across
 * threads.
 */
#include "program_run.h"

#include <vector>

namespace {

// Generous: a run takes well under a second once Wine is up.
constexpr DWORD kRunLimitMilliseconds = 60000;

std::wstring EnvironmentValue(const wchar_t* name) {
    // 32768 wide characters is the environment limit. A missing value, an empty value or one too
    // long for the buffer (a length at or above the size) all give an empty string.
    std::vector<wchar_t> buffer(32768);
    const DWORD length =
        GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    return length == 0 || length >= buffer.size() ? std::wstring()
                                                  : std::wstring(buffer.data(), length);
}

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    // For example, "C:\\a\\b.exe" gives "C:\\a", and a bare "b.exe" gives ".".
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

std::wstring NewReportPath() {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    wchar_t path[MAX_PATH] = {};
    GetTempFileNameW(folder, L"vlt", 0, path);
    // GetTempFileNameW with 0 creates the file, so it is deleted to keep only a unique name for
    // the program to create. If the program never writes it, FromFile yields an empty report.
    DeleteFileW(path);
    return path;
}

// Runs the debug loop until the program ends; gives whether it ended.
bool DebugUntilExit(DWORD* exit_code) {
    for (;;) {
        DEBUG_EVENT event{};
        // A 60-second silence counts as not ended, and RunProgram then terminates the program.
        if (!WaitForDebugEvent(&event, kRunLimitMilliseconds)) {
            return false;
        }
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
            case CREATE_PROCESS_DEBUG_EVENT:
                // A debugger receives these file handles and must close them, or they stay open in
                // this process.
                if (event.u.CreateProcessInfo.hFile != nullptr) {
                    CloseHandle(event.u.CreateProcessInfo.hFile);
                }
                break;
            case LOAD_DLL_DEBUG_EVENT:
                if (event.u.LoadDll.hFile != nullptr) {
                    CloseHandle(event.u.LoadDll.hFile);
                }
                break;
            case EXCEPTION_DEBUG_EVENT:
                // Breakpoints, including the one the loader raises on attach, are continued as
                // handled. Other exceptions go back to the program so its own handlers run.
                if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
                    status = DBG_EXCEPTION_NOT_HANDLED;
                }
                break;
            case EXIT_PROCESS_DEBUG_EVENT:
                *exit_code = event.u.ExitProcess.dwExitCode;
                // The exit event is continued too, so the process can finish before the wait
                // below.
                ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
                return true;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
}

}  // namespace

std::wstring ProgramPath() {
    return EnvironmentValue(L"VELTRAKIN_PROGRAM");
}

RunResult RunProgram(const RunOptions& options) {
    RunResult result;
    const std::wstring program = ProgramPath();
    const std::wstring report_path = NewReportPath();

    std::map<std::wstring, std::wstring> environment = options.environment;
    environment[L"VELTRAKIN_TEST_REPORT"] = report_path;
    for (const auto& [name, value] : environment) {
        SetEnvironmentVariableW(name.c_str(), value.c_str());
    }

    // The path is quoted so spaces in it survive, and the arguments follow verbatim.
    std::wstring command_line = L"\"" + program + L"\"";
    if (!options.arguments.empty()) {
        command_line += L" " + options.arguments;
    }
    const std::wstring folder = FolderOf(program);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    DWORD flags = options.creationFlags;
    if (options.debug) {
        flags |= DEBUG_ONLY_THIS_PROCESS;
    }
    result.started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                                    flags, nullptr, folder.c_str(), &startup, &process) != 0;

    for (const auto& [name, value] : environment) {
        SetEnvironmentVariableW(name.c_str(), nullptr);
    }
    if (!result.started) {
        return result;
    }

    if (options.debug) {
        result.ended = DebugUntilExit(&result.exitCode);
        if (result.ended) {
            WaitForSingleObject(process.hProcess, kRunLimitMilliseconds);
        }
    } else {
        result.ended =
            WaitForSingleObject(process.hProcess, kRunLimitMilliseconds) == WAIT_OBJECT_0;
        GetExitCodeProcess(process.hProcess, &result.exitCode);
    }
    if (!result.ended) {
        // A stopped run exits with 99, and exitCode keeps what was read before.
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, kRunLimitMilliseconds);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    // The report is read only after the process has ended, so its writes are complete.
    result.report = Report::FromFile(report_path);
    DeleteFileW(report_path.c_str());
    return result;
}
