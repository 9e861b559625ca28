// The password-reset dialog: the address (the screen's, trimmed, to start
// with), Cancel and "Send the link". A tap outside does not close it.
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

DialogLayout {
    id: dialog
    objectName: "emailAuthResetDialog"

    property double layerId: 0
    readonly property var texts: reset.texts

    title: texts.title ?? ""

    ResetDialogModel {
        id: reset
        layerId: dialog.layerId
    }

    Text {
        width: parent.width
        text: dialog.texts.text ?? ""
        color: Theme.textMuted
        font.pixelSize: 14
        wrapMode: Text.WordWrap
    }
    TextInputField {
        objectName: "resetEmailField"
        width: parent.width
        label: dialog.texts.emailLabel ?? ""
        labelFont: Theme.hudTag(11)
        text: reset.email
        error: reset.error
        inputEnabled: !reset.sending
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                          | Qt.ImhNoPredictiveText
        onEdited: text => reset.setEmail(text)
    }

    actions: [
        TextAction {
            objectName: "resetCancel"
            label: dialog.texts.cancel ?? ""
            onClicked: reset.cancel()
        },
        FilledAction {
            objectName: "resetSend"
            label: dialog.texts.send ?? ""
            labelColor: "black"
            busy: reset.sending
            enabled: !reset.sending
            onClicked: reset.send()
        }
    ]
}
