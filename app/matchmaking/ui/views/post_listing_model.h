// The view model of the posting form (PostListingPage.qml).
// It finds the window's Identity from its item, takes its entry's arguments
// and turns its state's changes into Qt signals; the rules are the plain
// functions of the board's folder.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

#include "app/matchmaking/ui/board/post_form.h"
#include "app/matchmaking/ui/layer_view_model.h"

namespace veltrakin::matchmaking {

class PostListingModel : public veltrakin::matchmaking::LayerViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    // [{key, label, symbol, color}] of the four beacon types.
    Q_PROPERTY(QVariantList typeOptions READ typeOptions NOTIFY textsChanged)
    Q_PROPERTY(QString beaconType READ beaconType NOTIFY changed)
    Q_PROPERTY(bool urgent READ urgent NOTIFY changed)
    Q_PROPERTY(QColor typeColor READ typeColor NOTIFY changed)
    // [{value, label}] for the dropdowns.
    Q_PROPERTY(QVariantList activities READ activities CONSTANT)
    Q_PROPERTY(QString activity READ activity NOTIFY changed)
    Q_PROPERTY(QVariantList roles READ roles NOTIFY changed)
    Q_PROPERTY(QString role READ role NOTIFY changed)
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)
    Q_PROPERTY(QString language READ language NOTIFY changed)
    Q_PROPERTY(int headcount READ headcount NOTIFY changed)
    Q_PROPERTY(bool canDecrement READ canDecrement NOTIFY changed)
    Q_PROPERTY(bool canIncrement READ canIncrement NOTIFY changed)
    Q_PROPERTY(bool requiresApproval READ requiresApproval NOTIFY changed)
    // The texts entered; they stay while the type hides their field. Each
    // edit is told back at once, so the fields show the form's texts.
    Q_PROPERTY(QString situation READ situation WRITE setSituation NOTIFY enteredChanged)
    Q_PROPERTY(QString reward READ reward WRITE setReward NOTIFY enteredChanged)
    Q_PROPERTY(QString system READ system WRITE setSystem NOTIFY enteredChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY enteredChanged)
    Q_PROPERTY(QString situationError READ situationError NOTIFY changed)
    // The longest texts the back end takes, in UTF-16 code units, as the
    // fields count: they stop typing there.
    Q_PROPERTY(int noteLimit READ noteLimit CONSTANT)
    Q_PROPERTY(int rewardLimit READ rewardLimit CONSTANT)
    Q_PROPERTY(int systemLimit READ systemLimit CONSTANT)

  public:
    explicit PostListingModel(QObject* parent = nullptr);
    ~PostListingModel() override;

    QVariantMap texts() const;
    QVariantList typeOptions() const;
    QString beaconType() const;
    bool urgent() const;
    QColor typeColor() const;
    QVariantList activities() const;
    QString activity() const;
    QVariantList roles() const;
    QString role() const;
    QVariantList languages() const;
    QString language() const;
    int headcount() const;
    bool canDecrement() const;
    bool canIncrement() const;
    bool requiresApproval() const;
    QString situation() const;
    QString reward() const;
    QString system() const;
    QString note() const;
    QString situationError() const;
    int noteLimit() const { return static_cast<int>(kMaxNoteLength); }
    int rewardLimit() const { return static_cast<int>(kMaxRewardLength); }
    int systemLimit() const { return static_cast<int>(kMaxSystemLength); }

    void setSituation(const QString& text);
    void setReward(const QString& text);
    void setSystem(const QString& text);
    void setNote(const QString& text);

    // The option keys: "beaconActivity", "beaconCombat", ...
    Q_INVOKABLE void chooseType(const QString& optionKey);
    Q_INVOKABLE void chooseActivity(const QString& key);
    Q_INVOKABLE void chooseRole(const QString& role);
    Q_INVOKABLE void chooseLanguage(const QString& code);
    Q_INVOKABLE void decrement() { forwardTo(state_, &PostListingScreenState::decrement); }
    Q_INVOKABLE void increment() { forwardTo(state_, &PostListingScreenState::increment); }
    Q_INVOKABLE void setApproval(bool on) {
        forwardTo(state_, &PostListingScreenState::setRequiresApproval, on);
    }
    Q_INVOKABLE void submit() { forwardTo(state_, &PostListingScreenState::submit); }

  signals:
    void changed();
    void textsChanged();
    // Typing changes the texts without rebuilding the rest of the form.
    void enteredChanged();

  private:
    void bind(IdentityViews& views) override;

    std::shared_ptr<PostListingScreenState> state_;
    Following following_;
};

}  // namespace veltrakin::matchmaking
