/*
 * Starts another program detached from this one, and ends this process immediately without running
 * exit handlers.
 */
#include "app/platform/update/qt_process_launcher.h"

#include <unistd.h>

#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <stdexcept>

namespace veltrakin::desktop_update {

// The QProcess object only describes the launch; startDetached creates a child that outlives both
// the object and this process. The returned future is already settled: failed with Qt's error text
// if the start failed, ready otherwise.
engine::Future<void> QtProcessLauncher::startDetached(const std::string& program,
                                                      const std::vector<std::string>& arguments,
                                                      const std::string& workingFolder) {
    QProcess process;
    process.setProgram(QString::fromStdString(program));
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QString::fromStdString(argument);
    }
    process.setArguments(list);
    process.setWorkingDirectory(QString::fromStdString(workingFolder));
    // Returns once the new process has been started (or could not be).
    if (!process.startDetached()) {
        return engine::makeErrorFuture<void>(std::runtime_error(
            "cannot start " + program + ": " + process.errorString().toStdString()));
    }
    return engine::makeReadyFuture();
}

// fflush(nullptr) flushes every C stdio stream, because _exit skips that flush, atexit handlers
// and static destructors.
void QtProcessLauncher::exitProcess(int code) {
    std::fflush(nullptr);
    ::_exit(code);
}

}  // namespace veltrakin::desktop_update
