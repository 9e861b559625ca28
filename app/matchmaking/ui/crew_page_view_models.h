// The view models of the beacon detail, the posting form, the join sheet and
// the crew's confirmation dialog. Each finds the window's Identity from its
// item, takes its entry's arguments and turns its state's changes into Qt
// signals; the rules are the plain functions of the board's folder.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "app/matchmaking/ui/board/age_clock.h"
#include "app/matchmaking/ui/board/beacon_rules.h"
#include "app/matchmaking/ui/board/crew_screen.h"
#include "app/matchmaking/ui/board/join_flow.h"
#include "app/matchmaking/ui/board/post_form.h"
#include "app/matchmaking/ui/identity_view_models.h"
#include "app/matchmaking/ui/layer_view_model.h"

namespace veltrakin::matchmaking {

// The detail of one beacon. On a pushed page it shows the beacon the page
// was opened with (layerId); in the board's pane it shows the board's
// current beacon of that id (listingId) and asks the pane to clear its
// selection once the player's own beacon was closed.
class ListingDetailModel : public veltrakin::matchmaking::LayerViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString listingId READ listingId WRITE setListingId NOTIFY changed)
    Q_PROPERTY(bool present READ present NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // [{label, value}], in the order shown.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool owner READ owner NOTIFY changed)
    Q_PROPERTY(QString answer READ answer NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)

  public:
    explicit ListingDetailModel(QObject* parent = nullptr);
    ~ListingDetailModel() override;

    QString listingId() const;
    void setListingId(const QString& id);
    bool present() const { return listing_.has_value(); }
    QString headline() const;
    QString symbol() const;
    QColor color() const;
    QString subtitle() const;
    QVariantList rows() const;
    QString note() const;
    bool owner() const;
    QString answer() const;
    QVariantMap texts() const;

    Q_INVOKABLE void closeMine();
    Q_INVOKABLE void join();
    Q_INVOKABLE void report();

  signals:
    void changed();
    // The player's own beacon was closed from the pane.
    void closed();

  private:
    void bind(IdentityViews& views) override;
    void refresh();
    std::optional<DetailContent> content() const;

    QString listingId_;
    std::optional<Listing> listing_;
    std::unique_ptr<ShownScope> paneShown_;
    std::shared_ptr<ListingDetailState> state_;
    Following following_;
    // The age row follows the clock.
    std::unique_ptr<AgeClock> ages_;
};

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

class JoinSheetModel : public veltrakin::matchmaking::LayerViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // "connecting", "failure", "channelReady", "requestSent" or "full".
    Q_PROPERTY(QString display READ display NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString button READ button NOTIFY changed)
    Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY changed)

  public:
    explicit JoinSheetModel(QObject* parent = nullptr);
    ~JoinSheetModel() override;

    QString title() const;
    QString display() const;
    QString heading() const;
    QString message() const;
    QString button() const;
    bool buttonEnabled() const;

    Q_INVOKABLE void retry();
    Q_INVOKABLE void openChannel() { forwardTo(state_, &JoinSheetState::openChannel); }
    Q_INVOKABLE void close() { forwardTo(state_, &JoinSheetState::close); }

  signals:
    void changed();

  private:
    void bind(IdentityViews& views) override;
    std::optional<JoinSheetView> view() const;

    std::shared_ptr<JoinSheetState> state_;
    Following following_;
};

// A yes-or-no question: Cancel closes with no, the danger-red button with
// yes; any other dismissal gives no answer.
class CrewConfirmModel : public veltrakin::matchmaking::LayerViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString cancel READ cancel NOTIFY changed)
    Q_PROPERTY(QString confirm READ confirm NOTIFY changed)

  public:
    explicit CrewConfirmModel(QObject* parent = nullptr);
    ~CrewConfirmModel() override;

    QString title() const;
    QString text() const;
    QString cancel() const;
    QString confirm() const;

    Q_INVOKABLE void answer(bool yes);

  signals:
    void changed();

  private:
    void bind(IdentityViews& views) override;

    std::optional<ConfirmDialogArguments> arguments_;
    std::optional<ViewContext> context_;
};

}  // namespace veltrakin::matchmaking
