// The view model of the join sheet (JoinSheet.qml).
// It finds the window's Identity from its item, takes its entry's arguments
// and turns its state's changes into Qt signals; the rules are the plain
// functions of the board's folder.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "app/matchmaking/ui/board/join_flow.h"
#include "app/matchmaking/ui/layer_view_model.h"

namespace veltrakin::matchmaking {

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

}  // namespace veltrakin::matchmaking
