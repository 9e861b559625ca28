// The board column: the bar, the legend, the filters, My channels (up to
// half of the height left), then the board taking the rest of the height.
import QtQuick
import QtQuick.Templates as T
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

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

                    // A popup in the window's overlay, above the legend and
                    // everything else below the bar.
                    T.ToolTip {
                        id: quotaTip
                        parent: launch
                        x: launch.width - width
                        y: launch.height + 6
                        visible: launch.hovered && text !== ""
                        text: column.board.launchTooltip
                        // Templates carry no implicit size.
                        implicitWidth: contentWidth + leftPadding + rightPadding
                        implicitHeight: contentHeight + topPadding + bottomPadding
                        padding: 8
                        topPadding: 5
                        bottomPadding: 5
                        background: Rectangle {
                            radius: 6
                            color: Theme.surfaceAlt
                            border.color: Theme.border
                        }
                        contentItem: Text {
                            objectName: "launchTooltip"
                            text: quotaTip.text
                            color: Theme.textPrimary
                            font.pixelSize: 12
                        }
                    }
                }
            }
        }
        BeaconLegend {
            id: legend
            width: parent.width
            board: column.board
        }
        BoardFilters {
            id: filters
            width: parent.width
            board: column.board
        }
        // Half of the height below the filters at most: the board keeps the
        // other half, and the section's rows scroll.
        MySalons {
            width: parent.width
            board: column.board
            maxHeight: Math.max(0, (column.height - bar.height - legend.height - filters.height) / 2)
        }
    }

    BoardList {
        anchors.top: top.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        board: column.board
    }
}
