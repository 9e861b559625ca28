/*
 * Implements launch at startup on Linux as an XDG autostart file. setup stores the app name and
 * the quoted Exec value, and entryFile derives the file's place from the environment. enable,
 * disable and isEnabled wrap the private write, remove and readEnabled in futures that are already
 * settled, so their errors reach the caller as failed futures rather than throws.
 */
#include "app/platform/autostart/xdg_autostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <exception>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/platform/autostart/desktop_entry.h"

namespace veltrakin::platform {

namespace {

// Only a non-empty absolute path counts, so a relative XDG_CONFIG_HOME such as "config" is passed
// over.
bool absolute(const std::optional<std::string>& value) {
    return value && !value->empty() && std::filesystem::path(*value).is_absolute();
}

template <typename Fn>
engine::Future<bool> answerOf(Fn fn) {
    try {
        return engine::makeReadyFuture(fn());
    } catch (...) {
        return engine::makeErrorFuture<bool>(std::current_exception());
    }
}

QString qtPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

void XdgAutostart::setup(std::string appName, std::string appPath,
                         std::vector<std::string> arguments) {
    appName_ = std::move(appName);
    // execValueFor throws std::invalid_argument for a path or argument it cannot quote, so setup
    // can throw too.
    exec_ = execValueFor(appPath, arguments);
}

std::optional<std::filesystem::path> XdgAutostart::entryFile() const {
    // Example: with XDG_CONFIG_HOME unset and HOME=/home/u, the file is
    // /home/u/.config/autostart/<name>.desktop.
    std::filesystem::path config;
    if (auto xdg = environment_.get("XDG_CONFIG_HOME"); absolute(xdg)) {
        config = *xdg;
    } else if (auto home = environment_.homeFolder(); absolute(home)) {
        config = std::filesystem::path(*home) / ".config";
    } else {
        return std::nullopt;
    }
    return config / "autostart" / (appName_ + ".desktop");
}

std::string XdgAutostart::entryText() const {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           appName_ + "\nExec=" + exec_ + "\nX-GNOME-Autostart-enabled=true\n";
}

engine::Future<bool> XdgAutostart::isEnabled() {
    return answerOf([this] { return readEnabled(); });
}

engine::Future<bool> XdgAutostart::enable() {
    return answerOf([this] {
        write();
        return true;
    });
}

engine::Future<bool> XdgAutostart::disable() {
    return answerOf([this] { return remove(); });
}

bool XdgAutostart::readEnabled() const {
    const auto file = entryFile();
    if (!file) {
        return false;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const auto keys = desktopEntryKeys(text.str());
    const auto value = [&keys](const char* key) {
        auto it = keys.find(key);
        return it == keys.end() ? std::string() : it->second;
    };
    // The Exec count check stops a file with no Exec from matching an empty exec_ before setup has
    // run. A missing Hidden or GNOME key reads as empty and so leaves the entry enabled.
    return keys.count("Exec") != 0 && value("Exec") == exec_ && value("Hidden") != "true" &&
           value("X-GNOME-Autostart-enabled") != "false";
}

void XdgAutostart::write() const {
    const auto file = entryFile();
    // An empty name or Exec value means setup has not run.
    if (!file || appName_.empty() || exec_.empty()) {
        throw AutostartError("autostart: no entry to write (not set up or no home folder)");
    }
    // mkpath creates every missing parent folder, and it fails when a file sits where a folder
    // should be.
    if (!QDir().mkpath(qtPath(file->parent_path()))) {
        throw AutostartError("autostart: cannot create " + file->parent_path().string());
    }
    // Written beside the entry and renamed over it: a reader never sees half.
    QSaveFile out(qtPath(*file));
    const std::string text = entryText();
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !out.commit()) {
        throw AutostartError("autostart: cannot write " + file->string());
    }
}

bool XdgAutostart::remove() const {
    const auto file = entryFile();
    if (!file) {
        return false;
    }
    std::error_code error;
    // A file that does not exist gives false with no error, and disable passes that on as nothing
    // removed.
    const bool removed = std::filesystem::remove(*file, error);
    if (error) {
        throw AutostartError("autostart: cannot remove " + file->string());
    }
    return removed;
}

}  // namespace veltrakin::platform
