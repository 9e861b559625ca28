// My channels: the player's sessions with a voice channel, each with its
// occupancy and the actions it offers; no room at all without a row. At most
// maxHeight tall: its rows scroll under the heading beyond that.
pragma ComponentBehavior: Bound
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

Rectangle {
    id: section
    objectName: "mySalonsSection"

    property CrewBoardModel board
    property real maxHeight: Infinity
    readonly property var rows: board.salons

    visible: rows.length > 0
    implicitHeight: visible ? Math.min(rowsView.y + column.implicitHeight + 10, maxHeight) : 0
    color: Theme.surfaceAlt

    Text {
        id: heading
        x: 16
        y: 10
        text: section.board.salonsHeading
        color: Theme.textMuted
        font.pixelSize: 11
        font.letterSpacing: 0.8
    }
    Flickable {
        id: rowsView
        objectName: "mySalonsRows"
        y: heading.y + heading.height + 10
        width: parent.width
        height: Math.max(0, section.height - y - 10)
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: column
            x: 16
            width: parent.width - 32
            spacing: 10

            Repeater {
                model: section.rows
                Column {
                    id: salon
                    required property var modelData
                    readonly property var row: modelData
                    objectName: "salonRow_" + row.matchId
                    width: column.width
                    spacing: 8

                    Item {
                        width: parent.width
                        height: 28
                        Icon {
                            id: check
                            objectName: "salonCheck"
                            anchors.verticalCenter: parent.verticalCenter
                            name: "check_circle"
                            filled: true
                            color: Theme.accent
                            size: 18
                        }
                        Text {
                            anchors.left: check.right
                            anchors.leftMargin: 8
                            anchors.right: chip.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: salon.row.title
                            color: Theme.textPrimary
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        Rectangle {
                            id: chip
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: chipRow.implicitWidth + 16
                            height: 24
                            radius: 10
                            color: Theme.surface
                            border.color: Theme.border
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 6
                                Icon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "groups"
                                    color: Theme.textMuted
                                    size: 14
                                }
                                Text {
                                    objectName: "salonOccupancy"
                                    text: salon.row.occupancy
                                    color: Theme.textPrimary
                                    font.pixelSize: 12
                                    font.weight: Font.DemiBold
                                }
                                Text {
                                    objectName: "salonStatus"
                                    text: salon.row.status
                                    color: Theme.textMuted
                                    font.pixelSize: 11
                                }
                            }
                        }
                    }
                    Flow {
                        width: parent.width
                        spacing: 6
                        Repeater {
                            model: salon.row.buttons
                            PressButton {
                                id: action
                                focusRadius: 8
                                required property var modelData
                                readonly property bool filled: modelData.action === "openDiscord"
                                readonly property bool danger: modelData.action === "closeSession"
                                objectName: "salon_" + modelData.action
                                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                                implicitHeight: 30
                                leftPadding: 10
                                rightPadding: 10
                                Accessible.role: Accessible.Button
                                Accessible.name: action.modelData.label
                                onClicked: section.board.salonAction(modelData.action,
                                                                     modelData.argument)
                                background: Rectangle {
                                    radius: 8
                                    color: action.filled ? Theme.accent : "transparent"
                                }
                                readonly property color ink: action.filled
                                                             ? Theme.background
                                                             : action.danger ? Theme.danger : Theme.accent
                                contentItem: Row {
                                    readonly property string text: action.modelData.label
                                    spacing: 6
                                    Icon {
                                        objectName: "salonSymbol"
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: action.modelData.symbol
                                        color: action.ink
                                        size: 16
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: action.modelData.label
                                        color: action.ink
                                        font.pixelSize: 12
                                        font.weight: Font.DemiBold
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.border
    }
}
