// One beacon on the board: its tile (pulsing on urgent cards unless the
// desktop asks for less motion), title and tag, subtitle, chips, and the
// Join/Respond pill. The card is named by the beacon's id.
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

PressButton {
    id: card
    focusRadius: 12
    objectName: beaconId

    property CrewBoardModel board
    property string beaconId
    readonly property var c: cardVm.content
    readonly property alias cardModel: cardVm

    BeaconCardModel {
        id: cardVm
        board: card.board
        beaconId: card.beaconId
    }

    implicitHeight: body.implicitHeight + 24
    leftInset: 12
    rightInset: 12
    onClicked: cardVm.tap()

    background: Item {
        // An urgent card glows: a soft shadow of its colour.
        SoftShadow {
            objectName: "cardGlow"
            anchors.fill: parent
            anchors.margins: -margin
            visible: color.a > 0
            color: card.c.glow ?? "transparent"
            cornerRadius: 12
            blurRadius: 16
        }
        Rectangle {
            objectName: "cardFrame"
            anchors.fill: parent
            radius: 12
            color: card.pressed ? Theme.surfaceAlt : Theme.surface
            border.color: card.c.borderColor ?? Theme.border
            border.width: card.c.borderWidth ?? 1
        }
    }

    contentItem: Item {}

    Item {
        id: body
        x: 24
        y: 12
        width: card.width - 48
        implicitHeight: Math.max(tile.height, texts.implicitHeight)

        Rectangle {
            id: tile
            width: 44
            height: 44
            radius: 8
            color: Theme.surfaceAlt
            clip: true
            Rectangle {
                objectName: "cardStripe"
                width: 3
                height: parent.height
                color: card.c.color ?? Theme.accent
            }
            Icon {
                id: symbol
                objectName: cardVm.pulseExists ? "beaconPulse" : "beaconSymbol"
                readonly property bool pulsing: pulse.running
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: 1
                name: card.c.symbol ?? ""
                color: card.c.color ?? Theme.accent
                size: 22

                // Endless, so only while the window is on screen.
                SequentialAnimation on opacity {
                    id: pulse
                    running: cardVm.pulseRunning && symbol.Window.visibility !== Window.Hidden
                             && symbol.Window.visibility !== Window.Minimized
                    loops: Animation.Infinite
                    NumberAnimation { to: 0.45; duration: 900; easing.type: Easing.InOutQuad }
                    NumberAnimation { to: 1.0; duration: 900; easing.type: Easing.InOutQuad }
                    onRunningChanged: if (!running) symbol.opacity = 1
                }
            }
        }

        Column {
            id: texts
            anchors.left: tile.right
            anchors.leftMargin: 12
            anchors.right: pill.left
            anchors.rightMargin: 10
            spacing: 6

            Row {
                width: parent.width
                spacing: 8
                Text {
                    objectName: "cardTitle"
                    width: Math.min(implicitWidth, parent.width - tag.width - 8)
                    text: card.c.title ?? ""
                    color: Theme.textPrimary
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    anchors.verticalCenter: parent.verticalCenter
                }
                Rectangle {
                    id: tag
                    width: tagText.implicitWidth + 12
                    height: tagText.implicitHeight + 4
                    radius: 4
                    color: card.c.tagBackground ?? "transparent"
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        id: tagText
                        objectName: "cardTag"
                        anchors.centerIn: parent
                        text: card.c.tag ?? ""
                        color: card.c.color ?? Theme.accent
                        font: Theme.hudTag(10)
                    }
                }
            }
            Text {
                objectName: "cardSubtitle"
                visible: text !== ""
                width: parent.width
                text: card.c.subtitle ?? ""
                color: Theme.textMuted
                font.pixelSize: 12
                elide: Text.ElideRight
            }
            Flow {
                width: parent.width
                spacing: 6
                InfoChip {
                    objectName: "seatsChip"
                    symbol: "groups"
                    text: card.c.seats ?? ""
                }
                InfoChip {
                    objectName: "languageChip"
                    text: card.c.language ?? ""
                }
                InfoChip {
                    objectName: "rewardChip"
                    visible: text !== ""
                    text: card.c.reward ?? ""
                    ink: card.c.color ?? Theme.textMuted
                    fill: card.c.rewardBackground ?? Theme.surfaceAlt
                    font: Theme.dataFont(11, 500)
                }
                InfoChip {
                    objectName: "systemChip"
                    visible: text !== ""
                    text: card.c.system ?? ""
                }
                Text {
                    objectName: "cardAge"
                    height: 22
                    verticalAlignment: Text.AlignVCenter
                    text: card.c.age ?? ""
                    color: Theme.textMuted
                    font: Theme.dataFont(11)
                }
            }
        }

        // The pill: joins, or on one's own beacon only reads "My beacon"
        // and lets the tap through to the card.
        PressButton {
            id: pill
            focusRadius: 15
            objectName: card.c.pillJoins ? "joinPill" : "minePill"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            leftPadding: 10
            rightPadding: 10
            implicitHeight: 30
            enabled: card.c.pillJoins ?? false
            Accessible.role: Accessible.Button
            Accessible.name: card.c.pill ?? ""
            Accessible.ignored: !enabled
            onClicked: cardVm.join()
            background: Rectangle {
                radius: 15
                color: pill.enabled ? Theme.accentDim : Theme.surfaceAlt
            }
            contentItem: Row {
                spacing: 6
                Icon {
                    objectName: "pillSymbol"
                    name: pill.enabled ? "discord" : "person"
                    color: pill.enabled ? Theme.textPrimary : Theme.textMuted
                    size: 16
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: card.c.pill ?? ""
                    color: pill.enabled ? Theme.textPrimary : Theme.textMuted
                    font: Theme.hudTag(11)
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
