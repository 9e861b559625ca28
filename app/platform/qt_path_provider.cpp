/*
 * Answers the application-support folder with Qt's writable AppDataLocation path.
 */
#include "app/platform/qt_path_provider.h"

#include <QStandardPaths>
#include <stdexcept>

namespace veltrakin::platform {

std::string QtPathProvider::applicationSupportFolder() const {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Qt answers an empty string when it knows no such location; that becomes an exception rather
    // than an empty relative path.
    if (folder.isEmpty()) {
        throw std::runtime_error("no application-support folder");
    }
    return folder.toStdString();
}

}  // namespace veltrakin::platform
