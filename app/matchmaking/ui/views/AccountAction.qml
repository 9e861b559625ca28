// The app bar's account button: the user's initial in a circle, while
// someone is signed in.
import QtQuick
import QtQuick.Templates as T
import Veltrakin.App
import Veltrakin.Matchmaking

Item {
    implicitWidth: actions.signedIn ? 40 : 0
    implicitHeight: 48
    visible: actions.signedIn

    HeaderActionsModel { id: actions }

    T.AbstractButton {
        objectName: "accountButton"
        anchors.centerIn: parent
        implicitWidth: 36
        implicitHeight: 36
        Accessible.role: Accessible.Button
        Accessible.name: actions.accountLabel
        background: Rectangle {
            radius: 18
            color: Theme.accentDim
            border.color: Theme.accent
            border.width: 1
        }
        contentItem: Text {
            text: actions.initial
            color: Theme.textPrimary
            font.pixelSize: 16
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
