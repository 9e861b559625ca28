// The view model of the crew's confirmation dialog (CrewConfirmDialog.qml).
// It finds the window's Identity from its item, takes its entry's arguments
// and turns its state's changes into Qt signals; the rules are the plain
// functions of the board's folder.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <optional>

#include "app/matchmaking/ui/board/crew_screen.h"
#include "app/matchmaking/ui/layer_view_model.h"

namespace veltrakin::matchmaking {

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
