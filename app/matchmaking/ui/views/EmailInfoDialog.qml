// "Account created" or "Reset the password": a title, a muted text and one
// "Continue"; a tap outside closes it too.
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

DialogLayout {
    id: dialog
    objectName: "emailAuthInfoDialog"

    property double layerId: 0

    title: info.title

    EmailInfoDialogModel {
        id: info
        layerId: dialog.layerId
    }

    Text {
        objectName: "emailAuthInfoText"
        width: parent.width
        text: info.text
        color: Theme.textMuted
        font.pixelSize: 14
        wrapMode: Text.WordWrap
    }

    actions: [
        FilledAction {
            objectName: "emailAuthInfoOk"
            label: info.continueLabel
            labelColor: "black"
            onClicked: info.close()
        }
    ]
}
