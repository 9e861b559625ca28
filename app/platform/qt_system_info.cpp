/*
 * Answers the program path, resolved when possible, and Qt's pretty product name as the operating
 * system's text.
 */
#include "app/platform/qt_system_info.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <filesystem>

namespace veltrakin::platform {

std::string QtSystemInfo::programPath() const {
    std::string path = program_;
    // An empty path given at construction falls back to Qt's path of the executable, but only
    // while an application object exists.
    if (path.empty() && QCoreApplication::instance()) {
        path = QCoreApplication::applicationFilePath().toStdString();
    }
    std::error_code ec;
    const auto resolved = std::filesystem::canonical(path, ec);
    // canonical fails for a path that does not exist, such as "/no/such/program"; the path is then
    // returned as given.
    return ec ? path : resolved.string();
}

std::string QtSystemInfo::osVersionText() const {
    return QSysInfo::prettyProductName().toStdString();
}

}  // namespace veltrakin::platform
