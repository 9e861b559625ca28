// What the update shell's QML binds to: which of the banner and the
// blocking screen shows, their texts in the active language, and the
// actions. It only reads the controller and calls it; it keeps nothing but
// the status whose banner the user closed. The root view builds one per QML
// engine and attaches it; QML reads it as the singleton "UpdateShellModel"
// of the module Veltrakin.DesktopUpdate.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/desktop_update/update_controller.h"
#include "app/util/engine_singleton.h"

class QTranslator;

namespace veltrakin::app {
class LocaleScope;
}

namespace veltrakin::desktop_update {

class UpdateShellModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool bannerVisible READ bannerVisible NOTIFY changed)
    Q_PROPERTY(bool blockingVisible READ blockingVisible NOTIFY changed)
    Q_PROPERTY(bool progressVisible READ progressVisible NOTIFY changed)
    Q_PROPERTY(QString bannerMessage READ bannerMessage NOTIFY changed)
    Q_PROPERTY(QString bannerButton READ bannerButton NOTIFY changed)
    Q_PROPERTY(bool bannerButtonEnabled READ bannerButtonEnabled NOTIFY changed)
    Q_PROPERTY(QString closeText READ closeText NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString blockingMessage READ blockingMessage NOTIFY changed)
    Q_PROPERTY(QString retryText READ retryText NOTIFY changed)
    Q_PROPERTY(QString downloadText READ downloadText NOTIFY changed)

  public:
    // Opens an address in the external browser; the result is not awaited.
    using OpenExternal = std::function<void(const std::string& url)>;

    // Without a controller nothing ever shows.
    UpdateShellModel(UpdateController* controller, app::LocaleScope& scope,
                     std::string manualDownloadUrl, OpenExternal openExternal,
                     QObject* parent = nullptr);
    ~UpdateShellModel() override;

    // The one attached to the engine (see EngineSingleton).
    static UpdateShellModel* create(QQmlEngine* qml, QJSEngine* js) {
        return app::EngineSingleton<UpdateShellModel>::create(qml, js);
    }
    // Registers the module's types, and the shared controls' it is built
    // from, once per process; the module lives in a static library, with no
    // plug-in for the engine to load.
    static void registerModule();

    // Follows another controller (none: nothing shows) from now on; the
    // dismissed banner is forgotten.
    void follow(UpdateController* controller, std::string manualDownloadUrl,
                OpenExternal openExternal);

    QString status() const;
    bool bannerVisible() const;
    bool blockingVisible() const;
    bool progressVisible() const;
    QString bannerMessage() const;
    QString bannerButton() const;
    // False while an install runs: a second press would only wait for it.
    bool bannerButtonEnabled() const;
    QString closeText() const;
    QString title() const;
    QString blockingMessage() const;
    QString retryText() const;
    QString downloadText() const;

    // The banner's close button: its status stays dismissed.
    Q_INVOKABLE void dismiss();
    // The banner's button: "Restart" for ready, the download page otherwise.
    Q_INVOKABLE void bannerAction();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void openManualDownload();

  signals:
    void changed();

  private:
    UpdateStatus current() const;
    void loadQtTranslation();

    UpdateController* controller_;
    app::LocaleScope& scope_;
    std::string manualDownloadUrl_;
    OpenExternal openExternal_;
    std::optional<UpdateStatus> dismissed_;
    engine::ChangeNotifier::ListenerId listener_ = 0;
    std::unique_ptr<QTranslator> qtTranslation_;
};

}  // namespace veltrakin::desktop_update
