// The sheet that asks for a linked Discord account: why, the consent note,
// the waiting row while the browser runs the link, the failure's text, and
// the link and cancel buttons.
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

Item {
    id: view
    objectName: "discordRequiredSheet"

    property double layerId: 0
    readonly property var texts: discord.texts

    width: parent ? parent.width : implicitWidth
    implicitWidth: 640
    implicitHeight: column.implicitHeight + 48
    height: implicitHeight

    DiscordRequiredSheetModel {
        id: discord
        layerId: view.layerId
    }

    Column {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 16

        Text {
            width: parent.width
            text: view.texts.title ?? ""
            color: Theme.textPrimary
            font.pixelSize: 20
            font.bold: true
            wrapMode: Text.WordWrap
        }
        Text {
            width: parent.width
            text: view.texts.explanation ?? ""
            color: Theme.textMuted
            font.pixelSize: 14
            wrapMode: Text.WordWrap
        }
        Rectangle {
            objectName: "linkConsent"
            width: parent.width
            height: consent.implicitHeight + 24
            radius: 12
            color: Theme.surfaceAlt

            Icon {
                id: info
                x: 12
                y: 12
                name: "info"
                color: Theme.textMuted
                size: 18
            }
            Text {
                id: consent
                x: info.x + info.width + 10
                y: 12
                width: parent.width - x - 12
                text: view.texts.consent ?? ""
                color: Theme.textPrimary
                font.pixelSize: 13
                wrapMode: Text.WordWrap
            }
        }
        Row {
            objectName: "desktopLinkWaiting"
            visible: discord.waitingShown
            spacing: 10

            ProgressRing {
                anchors.verticalCenter: parent.verticalCenter
                size: 16
                color: Theme.accent
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: view.texts.waiting ?? ""
                color: Theme.textMuted
                font.pixelSize: 13
            }
        }
        Text {
            objectName: "linkError"
            width: parent.width
            visible: discord.errorText !== ""
            text: discord.errorText
            color: Theme.danger
            font.pixelSize: 13
            wrapMode: Text.WordWrap
        }
        FilledAction {
            objectName: "continueWithDiscord"
            width: parent.width
            label: discord.linkLabel
            enabled: discord.linkEnabled
            symbol: "discord"
            fill: "#5865F2"
            labelColor: "white"
            onClicked: discord.link()
        }
        TextAction {
            objectName: "discordRequiredCancel"
            width: parent.width
            label: view.texts.cancel ?? ""
            labelColor: Theme.textMuted
            onClicked: discord.cancel()
        }
    }
}
