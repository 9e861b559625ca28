// The view model of the e-mail page (EmailAuthScreen.qml).
// It finds its entry from the layerId the window gives its view, and words
// every text in the language of the moment; the rules and the awaited steps
// are the state objects' own.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "app/matchmaking/ui/email_auth_screen.h"
#include "app/matchmaking/ui/layer_view_model.h"

namespace veltrakin::matchmaking {

// The screen's layerId is the page that holds it.
class EmailAuthScreenModel : public veltrakin::matchmaking::LayerViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(bool signUp READ signUp NOTIFY changed)
    Q_PROPERTY(bool obscure READ obscure NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString password READ password NOTIFY changed)
    Q_PROPERTY(QString confirm READ confirm NOTIFY changed)
    // The worded messages ("" for none); they follow a change of language.
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString confirmError READ confirmError NOTIFY changed)
    Q_PROPERTY(QString banner READ banner NOTIFY changed)
    Q_PROPERTY(bool bannerHasDetail READ bannerHasDetail NOTIFY changed)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY changed)

  public:
    explicit EmailAuthScreenModel(QObject* parent = nullptr);
    ~EmailAuthScreenModel() override;

    QVariantMap texts() const;
    bool signUp() const;
    bool obscure() const;
    bool busy() const;
    QString email() const;
    QString password() const;
    QString confirm() const;
    QString emailError() const;
    QString passwordError() const;
    QString confirmError() const;
    QString banner() const;
    bool bannerHasDetail() const;
    QString submitLabel() const;

    Q_INVOKABLE void setEmail(const QString& text);
    Q_INVOKABLE void setPassword(const QString& text);
    Q_INVOKABLE void setConfirm(const QString& text);
    Q_INVOKABLE void toggleObscure() { forwardTo(state_, &EmailAuthScreenState::toggleObscure); }
    // 0 signs in, 1 creates an account.
    Q_INVOKABLE void switchMode(int mode);
    Q_INVOKABLE void submit() { forwardTo(state_, &EmailAuthScreenState::submit); }
    Q_INVOKABLE void forgotPassword() { forwardTo(state_, &EmailAuthScreenState::forgotPassword); }
    Q_INVOKABLE void showBannerDetail() {
        forwardTo(state_, &EmailAuthScreenState::showBannerDetail);
    }

  signals:
    void changed();
    void textsChanged();

  private:
    void bind(IdentityViews& views) override;

    std::shared_ptr<EmailAuthScreenState> state_;
    Following following_;
};

}  // namespace veltrakin::matchmaking
