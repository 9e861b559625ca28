// The app bar's requests button with its count badge, while someone is
// signed in.
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

Item {
    implicitWidth: actions.signedIn ? button.implicitWidth : 0
    implicitHeight: 48
    visible: actions.signedIn

    HeaderActionsModel { id: actions }

    IconButton {
        id: button
        objectName: "requestsButton"
        tooltip: actions.requestsTooltip
        onClicked: actions.openRequests()
        iconColor: Theme.textMuted
        contentItem: Item {
            Icon {
                objectName: "requestsSymbol"
                anchors.centerIn: parent
                name: "inbox"
                color: Theme.textMuted
                size: 20
            }
        }
    }
    Rectangle {
        objectName: "requestsBadge"
        visible: actions.badgeText !== ""
        x: button.width - width - 4
        y: 6
        height: 16
        width: Math.max(16, badge.implicitWidth + 8)
        radius: 8
        color: Theme.accent
        Text {
            id: badge
            objectName: "requestsBadgeText"
            anchors.centerIn: parent
            text: actions.badgeText
            color: Theme.background
            font.pixelSize: 10
            font.bold: true
        }
    }
}
