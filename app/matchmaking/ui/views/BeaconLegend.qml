// The strip that names the four beacon types and their colours.
pragma ComponentBehavior: Bound
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking

Rectangle {
    id: legend
    objectName: "beaconLegend"

    property CrewBoardModel board
    readonly property var model: board.legend

    color: Theme.surface
    implicitHeight: flow.implicitHeight + 16

    Flow {
        id: flow
        x: 16
        y: 8
        width: parent.width - 32
        spacing: 14

        Text {
            text: legend.model.title ?? ""
            color: Theme.textMuted
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: 0.8
        }
        Repeater {
            model: legend.model.entries ?? []
            Row {
                id: entry
                required property var modelData
                spacing: 5
                Rectangle {
                    width: 8
                    height: 8
                    radius: 4
                    color: entry.modelData.color
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: entry.modelData.name
                    color: Theme.textMuted
                    font.pixelSize: 11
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
