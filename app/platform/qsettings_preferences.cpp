/*
 * Implements Preferences over one QSettings, turning its synchronous calls into futures that are
 * already complete. Every call catches any exception, including the PreferencesError that
 * checkStatus throws on an access or format error, and returns it as a failed future instead of
 * throwing. Writes sync at once, so the status they check belongs to that write.
 */
#include "app/platform/qsettings_preferences.h"

#include <QSettings>

namespace veltrakin::platform {

QSettingsPreferences::QSettingsPreferences()
    : settings_(
          std::make_unique<QSettings>(QStringLiteral("Dorkaleth"), QStringLiteral("Veltrakin"))) {}

QSettingsPreferences::QSettingsPreferences(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

QSettingsPreferences::~QSettingsPreferences() = default;

void QSettingsPreferences::checkStatus(const char* action) const {
    switch (settings_->status()) {
        case QSettings::NoError:
            return;
        case QSettings::AccessError:
            throw app::PreferencesError(std::string("preferences ") + action +
                                        " failed: access denied (" +
                                        settings_->fileName().toStdString() + ")");
        case QSettings::FormatError:
            throw app::PreferencesError(std::string("preferences ") + action +
                                        " failed: bad format (" +
                                        settings_->fileName().toStdString() + ")");
    }
}

engine::Future<std::optional<std::string>> QSettingsPreferences::getString(std::string key) {
    try {
        // The status is checked before reading, so a store with a format error fails rather than
        // answering that the key is absent.
        checkStatus("read");
        const QVariant value = settings_->value(QString::fromStdString(key));
        std::optional<std::string> result;
        // A key never set gives an invalid QVariant, so the result stays empty instead of becoming
        // an empty string.
        if (value.isValid()) {
            result = value.toString().toStdString();
        }
        return engine::makeReadyFuture(std::move(result));
    } catch (...) {
        return engine::makeErrorFuture<std::optional<std::string>>(std::current_exception());
    }
}

engine::Future<void> QSettingsPreferences::setString(std::string key, std::string value) {
    try {
        settings_->setValue(QString::fromStdString(key), QString::fromStdString(value));
        // sync writes the store at once and updates the status; without it, checkStatus could pass
        // before the write was ever tried.
        settings_->sync();
        checkStatus("write");
        return engine::makeReadyFuture();
    } catch (...) {
        return engine::makeErrorFuture<void>(std::current_exception());
    }
}

engine::Future<void> QSettingsPreferences::remove(std::string key) {
    try {
        // Removing a key that is not there still syncs, and succeeds when the status is fine.
        settings_->remove(QString::fromStdString(key));
        settings_->sync();
        checkStatus("write");
        return engine::makeReadyFuture();
    } catch (...) {
        return engine::makeErrorFuture<void>(std::current_exception());
    }
}

}  // namespace veltrakin::platform
