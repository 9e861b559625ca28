// The app bar's account button, while someone is signed in: a rounded
// control holding the user's initial in a circle and a chevron; its tap
// opens the account sheet.
import QtQuick
import QtQuick.Templates as T
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

Item {
    implicitWidth: actions.signedIn ? button.implicitWidth : 0
    implicitHeight: 48
    visible: actions.signedIn

    HeaderActionsModel { id: actions }

    PressButton {
        id: button
        focusRadius: 20
        objectName: "accountButton"
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 64
        implicitHeight: 40
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: actions.accountLabel
        onClicked: actions.openAccount()

        background: Rectangle {
            radius: 20
            color: "transparent"
            border.color: Theme.border
            border.width: 1
        }
        contentItem: Item {
            Rectangle {
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                radius: 16
                color: Theme.accentDim

                Text {
                    objectName: "accountButtonInitial"
                    anchors.centerIn: parent
                    text: actions.initial
                    color: Theme.textPrimary
                    font.pixelSize: 15
                    font.bold: true
                }
            }
            Icon {
                x: 40
                anchors.verticalCenter: parent.verticalCenter
                name: "expand_more"
                color: Theme.textMuted
                size: 20
            }
        }

        T.ToolTip {
            parent: button
            x: (button.width - width) / 2
            y: button.height + 4
            delay: 500
            timeout: 1500
            visible: button.hovered && text !== ""
            text: actions.userName
            padding: 8
            topPadding: 4
            bottomPadding: 4
            contentItem: Text {
                text: actions.userName
                color: Theme.background
                font.pixelSize: 12
            }
            background: Rectangle {
                color: Theme.textPrimary
                opacity: 0.9
                radius: 4
            }
        }
    }
}
