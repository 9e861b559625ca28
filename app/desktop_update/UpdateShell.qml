// The update shell around every page: the page, under it the banner, and
// over both, and over every popup of the window, the blocking screen of a
// required update, which takes every event while the other popups stay
// shut. It binds to the module's UpdateShellModel and the app's Theme, and
// draws its symbols with the shared controls' Icon.
import QtQuick
import QtQuick.Templates as T
import Veltrakin.App
import Veltrakin.DesktopUpdate
import Veltrakin.Controls

Item {
    id: shell
    objectName: "updateShell"
    default property alias child: content.data

    Item {
        id: content
        objectName: "updateShellContent"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: banner.visible ? banner.top : parent.bottom
    }

    component FilledButton: PressButton {
        id: filled
        focusRadius: 18
        implicitHeight: 36
        implicitWidth: contentItem.implicitWidth + 32
        Accessible.name: text
        contentItem: Text {
            text: filled.text
            color: Theme.background
            font.pixelSize: 14
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 18
            color: Theme.accent
            opacity: filled.pressed ? 0.8 : 1
        }
    }

    component OutlinedButton: PressButton {
        id: outlined
        focusRadius: 18
        implicitHeight: 36
        implicitWidth: contentItem.implicitWidth + 32
        Accessible.name: text
        contentItem: Text {
            text: outlined.text
            color: Theme.accent
            font.pixelSize: 14
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 18
            color: "transparent"
            border.color: Theme.accent
            border.width: 1
        }
    }

    // A download arrow.
    component UpdateIcon: Item {
        property real size: 24
        implicitWidth: size
        implicitHeight: size
        Icon {
            anchors.centerIn: parent
            name: "system_update_alt"
            color: Theme.accent
            size: parent.size
        }
    }

    Rectangle {
        id: banner
        objectName: "updateBanner"
        visible: UpdateShellModel.bannerVisible
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: visible ? bannerRow.implicitHeight + 16 : 0
        color: Theme.surfaceAlt

        Row {
            id: bannerRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 12

            UpdateIcon {
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "updateBannerMessage"
                anchors.verticalCenter: parent.verticalCenter
                width: bannerRow.width - 24 - bannerButton.width - closeButton.width - 3 * bannerRow.spacing
                text: UpdateShellModel.bannerMessage
                color: Theme.textPrimary
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
            FilledButton {
                id: bannerButton
                objectName: "updateBannerButton"
                anchors.verticalCenter: parent.verticalCenter
                text: UpdateShellModel.bannerButton
                enabled: UpdateShellModel.bannerButtonEnabled
                onClicked: UpdateShellModel.bannerAction()
            }
            PressButton {
                id: closeButton
                focusRadius: 20
                objectName: "updateBannerClose"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 40
                implicitHeight: 40
                Accessible.role: Accessible.Button
                Accessible.name: UpdateShellModel.closeText
                contentItem: Item {
                    Icon {
                        anchors.centerIn: parent
                        name: "close"
                        color: Theme.textMuted
                        size: 20
                    }
                }
                onClicked: UpdateShellModel.dismiss()
            }
        }
    }

    // The blocking screen is a popup: the window's other popups (sheets,
    // pickers, dialogs, dropdown lists, the snack bar) are drawn above the
    // page tree, so a page item could not cover them. It stands above them
    // all, takes every event and the focus, and cannot be dismissed.
    T.Popup {
        id: blocking
        visible: UpdateShellModel.blockingVisible
        x: 0
        y: 0
        width: shell.width
        height: shell.height
        z: 1000000
        modal: true
        dim: true
        focus: true
        closePolicy: T.Popup.NoAutoClose
        padding: 0

        background: Rectangle {
            objectName: "updateRequiredScreen"
            color: Theme.background

            // Nothing beneath can be used.
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.AllButtons
                onWheel: function (wheel) { wheel.accepted = true }
            }
        }

        Column {
            anchors.centerIn: parent
            width: Math.min(440, parent.width - 48)
            spacing: 16

            UpdateIcon {
                size: 40
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Text {
                objectName: "updateRequiredTitle"
                width: parent.width
                text: UpdateShellModel.title
                color: Theme.textPrimary
                font.pixelSize: 20
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "updateRequiredMessage"
                width: parent.width
                text: UpdateShellModel.blockingMessage
                color: Theme.textMuted
                font.pixelSize: 14
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            // The indeterminate progress ring.
            Item {
                id: progressRing
                objectName: "updateRequiredProgress"
                visible: UpdateShellModel.progressVisible
                anchors.horizontalCenter: parent.horizontalCenter
                width: 28
                height: 28
                Canvas {
                    id: ring
                    anchors.fill: parent
                    onPaint: {
                        var ctx = getContext("2d")
                        ctx.reset()
                        ctx.lineWidth = 2.5
                        ctx.strokeStyle = Theme.accent
                        ctx.beginPath()
                        ctx.arc(width / 2, height / 2, width / 2 - 2, 0, Math.PI * 1.5)
                        ctx.stroke()
                    }
                }
                RotationAnimation on rotation {
                    // Endless, so only while the window is on screen.
                    running: progressRing.visible && progressRing.Window.visibility !== Window.Hidden
                             && progressRing.Window.visibility !== Window.Minimized
                    from: 0
                    to: 360
                    duration: 1000
                    loops: Animation.Infinite
                }
            }
            Flow {
                objectName: "updateRequiredActions"
                visible: !UpdateShellModel.progressVisible
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, retryButton.implicitWidth + downloadButton.implicitWidth + spacing)
                spacing: 12
                FilledButton {
                    id: retryButton
                    objectName: "updateRetry"
                    text: UpdateShellModel.retryText
                    onClicked: UpdateShellModel.retry()
                }
                OutlinedButton {
                    id: downloadButton
                    objectName: "updateDownload"
                    text: UpdateShellModel.downloadText
                    onClicked: UpdateShellModel.openManualDownload()
                }
            }
        }
    }

    // While the screen shows, every other popup of the window is closed:
    // those open when it appears and each one that opens later.
    PopupBarrier {
        active: UpdateShellModel.blockingVisible
        keep: blocking
    }
}
