// Preferences kept by QSettings: in production the per-user store of the
// organisation "Dorkaleth" and the application "Veltrakin"; tests name a file.
#pragma once

#include <QString>
#include <memory>

#include "app/preferences.h"

class QSettings;

namespace veltrakin::platform {

class QSettingsPreferences : public app::Preferences {
  public:
    // The application's own store.
    QSettingsPreferences();
    // An INI file at the given path.
    explicit QSettingsPreferences(const QString& iniFile);
    ~QSettingsPreferences() override;

    engine::Future<std::optional<std::string>> getString(std::string key) override;
    engine::Future<void> setString(std::string key, std::string value) override;
    engine::Future<void> remove(std::string key) override;

  private:
    void checkStatus(const char* action) const;
    std::unique_ptr<QSettings> settings_;
};

}  // namespace veltrakin::platform
