// The board column: the bar, the legend, the filters, My channels, then the
// board taking the rest of the height.
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking

Item {
    id: column

    property CrewBoardModel board
    readonly property var texts: board.texts

    Column {
        id: top
        width: parent.width

        Item {
            id: bar
            width: parent.width
            height: 56

            Text {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: post.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: column.texts.title ?? ""
                color: Theme.textPrimary
                font: Theme.hudTitle(18)
                elide: Text.ElideRight
            }
            Row {
                id: post
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                Text {
                    objectName: "quotaCounter"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: column.board.quotaShown
                    text: column.board.quotaText
                    color: column.board.atLimit ? Theme.danger : Theme.textMuted
                    font.pixelSize: 13
                    font.weight: column.board.atLimit ? Font.Bold : Font.Normal
                }
                FilledButton {
                    id: launch
                    objectName: "launchButton"
                    label: column.texts.launch ?? ""
                    glyph: "add"
                    onClicked: column.board.launch()

                    Rectangle {
                        objectName: "launchTooltip"
                        readonly property string text: column.board.launchTooltip
                        visible: launch.hovered && text !== ""
                        anchors.top: parent.bottom
                        anchors.topMargin: 6
                        anchors.right: parent.right
                        width: tip.implicitWidth + 16
                        height: tip.implicitHeight + 10
                        radius: 6
                        color: Theme.surfaceAlt
                        border.color: Theme.border
                        z: 10
                        Text {
                            id: tip
                            anchors.centerIn: parent
                            text: parent.text
                            color: Theme.textPrimary
                            font.pixelSize: 12
                        }
                    }
                }
            }
        }
        BeaconLegend {
            width: parent.width
            board: column.board
        }
        BoardFilters {
            width: parent.width
            board: column.board
        }
        MySalons {
            width: parent.width
            board: column.board
        }
    }

    BoardList {
        anchors.top: top.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        board: column.board
    }
}
