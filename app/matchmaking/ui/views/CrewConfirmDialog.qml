// The crew's yes-or-no question (report a beacon, free absent seats, close a
// session): "Cancel" answers no, the danger-red button yes.
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

DialogLayout {
    id: dialog
    objectName: "crewConfirmDialog"

    property double layerId: 0

    title: confirm.title

    CrewConfirmModel {
        id: confirm
        layerId: dialog.layerId
    }

    Text {
        objectName: "crewConfirmText"
        width: parent.width
        text: confirm.text
        color: Theme.textMuted
        font.pixelSize: 15
        wrapMode: Text.WordWrap
    }

    actions: [
        TextAction {
            objectName: "crewConfirmCancel"
            label: confirm.cancel
            onClicked: confirm.answer(false)
        },
        FilledAction {
            objectName: "crewConfirmAccept"
            label: confirm.confirm
            fill: Theme.danger
            labelColor: "#FFFFFFFF"
            onClicked: confirm.answer(true)
        }
    ]
}
