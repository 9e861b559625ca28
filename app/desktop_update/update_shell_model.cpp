/*
 * Backs the QML update shell by reading the UpdateController on every property access and
 * forwarding the actions to it. The controller's listener and the LocaleScope's changed signal
 * both turn into the single changed signal, on which QML re-reads every property. Texts come from
 * updateTexts for the scope's variant and the current status; the close label comes from Qt's own
 * qtbase translation, reloaded on each locale change. Each invokable runs inside
 * engine::runGuarded with the Qt tag, and dismissed_ holds the status whose banner was closed.
 */
#include "app/desktop_update/update_shell_model.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/desktop_update/update_texts.h"
#include "app/l10n/locale_scope.h"
#include "app/ui/shared_controls/controls_module.h"
#include "veltrakin/engine/async/error_route.h"

// The module's type registration, generated with it.
void qml_register_types_Veltrakin_DesktopUpdate();

namespace veltrakin::desktop_update {
namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The statuses that show the banner; the required ones show the blocking screen instead.
bool isBannerStatus(UpdateStatus s) {
    return s == UpdateStatus::ready || s == UpdateStatus::failed || s == UpdateStatus::tempFolder;
}

}  // namespace

UpdateShellModel::UpdateShellModel(UpdateController* controller, app::LocaleScope& scope,
                                   std::string manualDownloadUrl, OpenExternal openExternal,
                                   QObject* parent)
    : QObject(parent),
      controller_(controller),
      scope_(scope),
      manualDownloadUrl_(std::move(manualDownloadUrl)),
      openExternal_(std::move(openExternal)) {
    if (controller_ != nullptr) {
        // The listener captures this; the destructor and follow remove it, so no call reaches a
        // model that is gone or a controller it no longer follows.
        listener_ = controller_->addListener([this] { emit changed(); });
    }
    loadQtTranslation();
    connect(&scope_, &app::LocaleScope::changed, this, [this] {
        engine::runGuarded(engine::kQtTag, [this] {
            loadQtTranslation();
            emit changed();
        });
    });
}

UpdateShellModel::~UpdateShellModel() {
    if (controller_ != nullptr) {
        controller_->removeListener(listener_);
    }
}

void UpdateShellModel::registerModule() {
    // A function-local static is initialised once even with concurrent callers, so registration
    // happens once per process.
    static const bool registered = [] {
        app::registerControlsModule();
        qml_register_types_Veltrakin_DesktopUpdate();
        return true;
    }();
    (void)registered;
}

void UpdateShellModel::follow(UpdateController* controller, std::string manualDownloadUrl,
                              OpenExternal openExternal) {
    if (controller_ != nullptr) {
        controller_->removeListener(listener_);
    }
    controller_ = controller;
    manualDownloadUrl_ = std::move(manualDownloadUrl);
    openExternal_ = std::move(openExternal);
    // A banner closed for the old controller must not stay hidden for the new one.
    dismissed_.reset();
    if (controller_ != nullptr) {
        listener_ = controller_->addListener([this] { emit changed(); });
    }
    emit changed();
}

void UpdateShellModel::loadQtTranslation() {
    // A fresh translator for each locale; when no qtbase file loads it is dropped and closeText
    // falls back.
    qtTranslation_ = std::make_unique<QTranslator>();
    if (!qtTranslation_->load(QStringLiteral("qtbase_") + scope_.localeName(),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qtTranslation_.reset();
    }
}

UpdateStatus UpdateShellModel::current() const {
    return controller_ != nullptr ? controller_->status() : UpdateStatus::idle;
}

QString UpdateShellModel::status() const {
    return QString::fromLatin1(statusName(current()));
}

bool UpdateShellModel::bannerVisible() const {
    const UpdateStatus s = current();
    // Closing the ready banner hides only ready: should the status move to failed, dismissed_ no
    // longer matches and the banner shows again.
    return isBannerStatus(s) && dismissed_ != s;
}

bool UpdateShellModel::blockingVisible() const {
    const UpdateStatus s = current();
    return s == UpdateStatus::required || s == UpdateStatus::requiredFailed;
}

bool UpdateShellModel::progressVisible() const {
    return current() == UpdateStatus::required;
}

QString UpdateShellModel::bannerMessage() const {
    return q(updateTexts(scope_.variant(), current()).bannerMessage);
}

QString UpdateShellModel::bannerButton() const {
    return q(updateTexts(scope_.variant(), current()).bannerButton);
}

bool UpdateShellModel::bannerButtonEnabled() const {
    // Enabled without a controller; bannerAction then does nothing.
    return controller_ == nullptr || !controller_->installing();
}

QString UpdateShellModel::closeText() const {
    // Qt's own label of a close button, in the active language.
    if (qtTranslation_) {
        const QString translated = qtTranslation_->translate("QPlatformTheme", "Close");
        if (!translated.isEmpty()) {
            return translated;
        }
    }
    // Without the qtbase file, the application's installed translators or the source text "Close"
    // answer.
    return QCoreApplication::translate("QPlatformTheme", "Close");
}

QString UpdateShellModel::title() const {
    return q(updateTexts(scope_.variant(), current()).title);
}

QString UpdateShellModel::blockingMessage() const {
    return q(updateTexts(scope_.variant(), current()).blockingMessage);
}

QString UpdateShellModel::retryText() const {
    return q(updateTexts(scope_.variant(), current()).retry);
}

QString UpdateShellModel::downloadText() const {
    return q(updateTexts(scope_.variant(), current()).download);
}

void UpdateShellModel::dismiss() {
    engine::runGuarded(engine::kQtTag, [this] {
        dismissed_ = current();
        emit changed();
    });
}

void UpdateShellModel::bannerAction() {
    engine::runGuarded(engine::kQtTag, [this] {
        if (controller_ == nullptr) {
            return;
        }
        if (current() == UpdateStatus::ready) {
            // A failure to start the new program reaches the error route.
            controller_->restartNow();
        } else {
            openManualDownload();
        }
    });
}

void UpdateShellModel::retry() {
    engine::runGuarded(engine::kQtTag, [this] {
        if (controller_ != nullptr) {
            // The check's result is not awaited; its outcome arrives through the controller's
            // listener.
            controller_->check().ignore();
        }
    });
}

void UpdateShellModel::openManualDownload() {
    engine::runGuarded(engine::kQtTag, [this] {
        // With no opener set, the action does nothing.
        if (openExternal_) {
            openExternal_(manualDownloadUrl_);
        }
    });
}

}  // namespace veltrakin::desktop_update
