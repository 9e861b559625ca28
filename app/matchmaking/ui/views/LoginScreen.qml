// The sign-in screen: Google as the main action, e-mail as the second, in one
// centred, scrollable column at most 420 px wide.
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

Rectangle {
    id: screen
    objectName: "loginScreen"
    color: Theme.background

    // The gate whose screen this is, or the page that holds it.
    property AuthGateModel gate: null
    property double layerId: 0
    readonly property var texts: login.texts

    LoginScreenModel {
        id: login
        gate: screen.gate
        pageId: screen.layerId
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 64
        clip: true

        Column {
            id: column
            y: 32
            width: Math.min(420, screen.width - 48)
            x: (screen.width - width) / 2
            spacing: 16

            BrandWordmark {
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: screen.texts.title ?? ""
                color: Theme.textPrimary
                font.pixelSize: 24
                font.bold: true
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: screen.texts.lead ?? ""
                color: Theme.textMuted
                font.pixelSize: 15
            }
            PressButton {
                id: google
                objectName: "loginGoogle"
                width: parent.width
                implicitHeight: 48
                enabled: login.googleEnabled
                Accessible.name: screen.texts.google ?? ""
                onClicked: login.signInWithGoogle()
                background: Rectangle {
                    radius: 10
                    color: "white"
                    opacity: google.enabled ? 1 : 0.5
                }
                contentItem: Row {
                    spacing: 12
                    opacity: google.enabled ? 1 : 0.7
                    Item {
                        width: 20
                        height: 20
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            anchors.centerIn: parent
                            visible: !login.googleBusy
                            text: "G"
                            color: "#4285F4"
                            font.bold: true
                            font.pixelSize: 18
                        }
                        ProgressRing {
                            anchors.centerIn: parent
                            visible: login.googleBusy
                            color: "black"
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: google.width - 80
                        text: screen.texts.google ?? ""
                        color: "black"
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                }
                leftPadding: 24
            }
            Column {
                objectName: "googleDesktopWaiting"
                visible: login.waitingShown
                width: parent.width
                spacing: 4
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: screen.texts.waiting ?? ""
                    color: Theme.textMuted
                    font.pixelSize: 13
                }
                TextAction {
                    objectName: "googleDesktopCancel"
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: screen.texts.waitingCancel ?? ""
                    onClicked: login.cancelGoogle()
                }
            }
            Row {
                width: parent.width
                spacing: 12
                Rectangle {
                    width: (parent.width - orText.width - 24) / 2
                    height: 1
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.border
                }
                Text {
                    id: orText
                    text: screen.texts.separator ?? ""
                    color: Theme.textFaint
                    font.pixelSize: 12
                }
                Rectangle {
                    width: (parent.width - orText.width - 24) / 2
                    height: 1
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.border
                }
            }
            TextAction {
                objectName: "loginEmail"
                anchors.horizontalCenter: parent.horizontalCenter
                enabled: login.emailEnabled
                symbol: "mail"
                label: screen.texts.email ?? ""
                onClicked: login.useEmail()
            }
            Text {
                objectName: "loginDesktopSameAccount"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: screen.texts.sameAccountNote ?? ""
                color: Theme.textMuted
                font.pixelSize: 12
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: screen.texts.freeNote ?? ""
                color: Theme.textFaint
                font.pixelSize: 12
            }
            LegalLinksRow {}
        }
    }
}
