// The confirmation before the account and its beacons are deleted: Cancel
// answers no, Delete (in danger red) answers yes.
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

DialogLayout {
    id: dialog
    objectName: "deleteAccountDialog"

    property double layerId: 0
    readonly property DeleteAccountDialogModel model: DeleteAccountDialogModel {
        layerId: dialog.layerId
    }
    readonly property var texts: model.texts

    title: texts.title ?? ""

    Text {
        width: parent.width
        text: dialog.texts.text ?? ""
        color: Theme.textMuted
        font.pixelSize: 14
        wrapMode: Text.WordWrap
    }

    actions: [
        TextAction {
            objectName: "deleteAccountCancel"
            label: dialog.texts.cancel ?? ""
            onClicked: dialog.model.answer(false)
        },
        FilledAction {
            objectName: "deleteAccountConfirm"
            label: dialog.texts.confirm ?? ""
            fill: Theme.danger
            labelColor: "white"
            onClicked: dialog.model.answer(true)
        }
    ]
}
