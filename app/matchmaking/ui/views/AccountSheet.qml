// The player's own corner: who is signed in, the Discord link while none is
// linked, the own open beacons with their Close, sign-out, deletion, the ad
// privacy row, the legal links, the version line and, while the log is on,
// the diagnostics copy. Scrolls when taller than the window allows; shows
// nothing once the user has gone, until it closes.
pragma ComponentBehavior: Bound
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

Item {
    id: view
    objectName: "accountSheet"

    property double layerId: 0
    readonly property var texts: account.texts

    width: parent ? parent.width : implicitWidth
    implicitWidth: 640
    implicitHeight: Math.min(column.implicitHeight + 48,
                             Window.window ? Window.window.height * 0.9 : 720)
    height: implicitHeight

    AccountSheetModel {
        id: account
        layerId: view.layerId
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: 24
            y: 24
            width: view.width - 48
            spacing: 14
            visible: account.signedIn

            Row {
                width: parent.width
                spacing: 14

                Rectangle {
                    width: 48
                    height: 48
                    radius: 24
                    color: Theme.accentDim

                    Text {
                        objectName: "accountInitial"
                        anchors.centerIn: parent
                        text: account.initial
                        color: Theme.textPrimary
                        font.pixelSize: 20
                        font.bold: true
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 62
                    spacing: 2

                    Text {
                        objectName: "accountCaption"
                        text: view.texts.caption ?? ""
                        color: Theme.textMuted
                        font.pixelSize: 11
                        font.letterSpacing: 1.5
                    }
                    Text {
                        objectName: "accountName"
                        width: parent.width
                        text: account.name
                        color: Theme.textPrimary
                        font.pixelSize: 20
                        font.bold: true
                        elide: Text.ElideRight
                    }
                }
            }
            FilledAction {
                objectName: "accountLinkDiscord"
                visible: !account.hasDiscord
                width: parent.width
                label: view.texts.linkDiscord ?? ""
                symbol: "discord"
                fill: "#5865F2"
                labelColor: "white"
                onClicked: account.linkDiscord()
            }
            Text {
                objectName: "accountBeaconsCaption"
                topPadding: 6
                text: view.texts.beaconsCaption ?? ""
                color: Theme.textMuted
                font.pixelSize: 11
                font.letterSpacing: 1.5
            }
            Text {
                objectName: "accountNoBeacon"
                visible: account.beacons.length === 0
                text: view.texts.noBeacon ?? ""
                color: Theme.textMuted
                font.pixelSize: 14
            }
            Repeater {
                model: account.beacons

                Rectangle {
                    id: beacon
                    required property var modelData

                    objectName: "mineRow_" + modelData.id
                    width: column.width
                    height: 60
                    radius: 12
                    color: Theme.surfaceAlt

                    Column {
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - closeButton.width - 36
                        spacing: 2

                        Text {
                            width: parent.width
                            text: beacon.modelData.role
                            color: Theme.textPrimary
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        Text {
                            objectName: "mineDetail"
                            width: parent.width
                            text: account.details[beacon.modelData.id] ?? ""
                            color: Theme.textMuted
                            font.pixelSize: 12
                            elide: Text.ElideRight
                        }
                    }
                    TextAction {
                        id: closeButton
                        objectName: "mineClose_" + beacon.modelData.id
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "lock"
                        label: view.texts.closeBeacon ?? ""
                        onClicked: account.closeBeacon(beacon.modelData.id)
                    }
                }
            }
            Item {
                width: 1
                height: 4
            }
            FilledAction {
                objectName: "accountSignOut"
                width: parent.width
                outlined: true
                fill: Theme.textPrimary
                symbol: "logout"
                label: view.texts.signOut ?? ""
                onClicked: account.signOut()
            }
            TextAction {
                objectName: "accountDelete"
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "delete"
                label: view.texts.deleteAccount ?? ""
                labelColor: Theme.danger
                onClicked: account.confirmDelete()
            }
            TextAction {
                objectName: "adPrivacyOptions"
                visible: account.adPrivacyShown
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "privacy_tip"
                label: view.texts.adPrivacy ?? ""
                labelColor: Theme.textMuted
                onClicked: account.showAdPrivacyOptions()
            }
            LegalLinksRow {}
            Text {
                objectName: "accountVersion"
                anchors.horizontalCenter: parent.horizontalCenter
                text: account.versionLine
                color: Theme.textFaint
                font.pixelSize: 12
            }
            TextAction {
                objectName: "copyDiagnostics"
                visible: account.copyDiagnosticsShown
                anchors.horizontalCenter: parent.horizontalCenter
                implicitHeight: 28
                symbol: "content_copy"
                label: view.texts.copyDiagnostics ?? ""
                labelColor: Theme.textFaint
                labelSize: 12
                onClicked: account.copyDiagnostics()
            }
        }
    }
}
