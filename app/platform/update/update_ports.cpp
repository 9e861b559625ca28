/*
 * Builds the update step's ports from the start-up context: the local file system, the Qt HTTP
 * client, the Qt process launcher, the parsed maker web host and the announcement URL. Extra
 * certificate authorities are read only when the update emulator is on in the configuration, an
 * environment is present and VELTRAKIN_UPDATE_CA is set and not empty. A file there that yields no
 * certificate throws rather than quietly leaving the client with no extra authorities.
 */
#include "app/platform/update/update_ports.h"

#include <QSslCertificate>
#include <stdexcept>

#include "app/platform/update/linux/local_file_system.h"
#include "app/platform/update/qt_http_client.h"
#include "app/platform/update/qt_process_launcher.h"

namespace veltrakin::desktop_update {

UpdatePorts realUpdatePorts(const app::StartupContext& ctx) {
    QList<QSslCertificate> authorities;
    if (ctx.config.emulators.update && ctx.environment != nullptr) {
        if (auto ca = ctx.environment->get("VELTRAKIN_UPDATE_CA"); ca && !ca->empty()) {
            authorities = QSslCertificate::fromPath(QString::fromStdString(*ca));
            if (authorities.isEmpty()) {
                throw std::runtime_error("VELTRAKIN_UPDATE_CA holds no PEM certificate");
            }
        }
    }
    UpdatePorts ports;
    ports.fileSystem = std::make_shared<LocalFileSystem>();
    ports.client = std::make_shared<QtHttpClient>(authorities);
    ports.launcher = std::make_shared<QtProcessLauncher>();
    ports.host = UpdateHost::parse(ctx.config.makerWebHost);
    ports.manifestUrl = QUrl(QString::fromStdString(ctx.config.updateAnnouncementUrl));
    return ports;
}

}  // namespace veltrakin::desktop_update
