// The wide layout's right pane: the selected beacon's detail while it is
// on the board, else the placeholder.
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking

Item {
    id: pane

    property CrewBoardModel board
    readonly property var detail: board.detail
    readonly property bool shown: detail.id !== undefined

    Column {
        anchors.centerIn: parent
        visible: !pane.shown
        spacing: 10
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "\u25CE"
            color: Theme.textFaint
            font.pixelSize: 44
        }
        Text {
            objectName: "detailPanePlaceholder"
            anchors.horizontalCenter: parent.horizontalCenter
            text: pane.board.texts.selectBeacon ?? ""
            color: Theme.textMuted
            font.pixelSize: 15
        }
    }

    // A fresh body per beacon.
    readonly property string detailId: detail.id ?? ""
    onDetailIdChanged: {
        bodyLoader.shownId = ""
        bodyLoader.shownId = detailId
    }
    Loader {
        id: bodyLoader
        property string shownId: pane.detailId
        anchors.fill: parent
        sourceComponent: shownId !== "" ? body : null
    }

    Component {
        id: body
        Flickable {
            objectName: "detailPane_" + (pane.detail.id ?? "")
            contentHeight: column.implicitHeight + 48
            clip: true
            Column {
                id: column
                x: 32
                y: 32
                width: parent.width - 64
                spacing: 14
                Row {
                    spacing: 14
                    Rectangle {
                        width: 52
                        height: 52
                        radius: 10
                        color: Theme.surfaceAlt
                        BeaconGlyph {
                            anchors.centerIn: parent
                            symbol: pane.detail.symbol ?? ""
                            color: pane.detail.color ?? Theme.accent
                            size: 26
                        }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        Text {
                            objectName: "detailHeadline"
                            text: pane.detail.headline ?? ""
                            color: Theme.textPrimary
                            font.pixelSize: 20
                            font.weight: Font.DemiBold
                        }
                        Text {
                            visible: text !== ""
                            text: pane.detail.subtitle ?? ""
                            color: Theme.textMuted
                            font.pixelSize: 13
                        }
                    }
                }
                Rectangle {
                    width: parent.width
                    height: rows.implicitHeight + 24
                    radius: 10
                    color: Theme.surface
                    border.color: Theme.border
                    Column {
                        id: rows
                        x: 16
                        y: 12
                        width: parent.width - 32
                        spacing: 10
                        Repeater {
                            model: pane.detail.rows ?? []
                            Row {
                                width: rows.width
                                Text {
                                    width: parent.width * 0.4
                                    text: modelData.label
                                    color: Theme.textMuted
                                    font.pixelSize: 13
                                }
                                Text {
                                    width: parent.width * 0.6
                                    text: modelData.value
                                    color: Theme.textPrimary
                                    font.pixelSize: 13
                                    wrapMode: Text.WordWrap
                                }
                            }
                        }
                    }
                }
                Column {
                    visible: (pane.detail.note ?? "") !== ""
                    width: parent.width
                    spacing: 4
                    Text {
                        text: pane.detail.noteCaption ?? ""
                        color: Theme.textFaint
                        font: Theme.hudTag(10)
                    }
                    Text {
                        width: parent.width
                        text: pane.detail.note ?? ""
                        color: Theme.textPrimary
                        font.pixelSize: 14
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }
    }
}
