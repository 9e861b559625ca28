// The selected beacon's detail in the wide layout's pane, read-only: its
// symbol and headline, its rows and its note.
pragma ComponentBehavior: Bound
import QtQuick
import Veltrakin.App

Flickable {
    id: body

    property var detail: ({})

    objectName: "detailPane_" + (detail.id ?? "")
    contentHeight: column.implicitHeight + 48
    clip: true

    Column {
        id: column
        x: 32
        y: 32
        width: body.width - 64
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
                    symbol: body.detail.symbol ?? ""
                    color: body.detail.color ?? Theme.accent
                    size: 26
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    objectName: "detailHeadline"
                    text: body.detail.headline ?? ""
                    color: Theme.textPrimary
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                }
                Text {
                    visible: text !== ""
                    text: body.detail.subtitle ?? ""
                    color: Theme.textMuted
                    font.pixelSize: 13
                }
            }
        }
        Rectangle {
            width: column.width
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
                    model: body.detail.rows ?? []
                    Row {
                        id: detailRow
                        required property var modelData
                        width: rows.width
                        Text {
                            width: detailRow.width * 0.4
                            text: detailRow.modelData.label
                            color: Theme.textMuted
                            font.pixelSize: 13
                        }
                        Text {
                            width: detailRow.width * 0.6
                            text: detailRow.modelData.value
                            color: Theme.textPrimary
                            font.pixelSize: 13
                            wrapMode: Text.WordWrap
                        }
                    }
                }
            }
        }
        Column {
            visible: (body.detail.note ?? "") !== ""
            width: column.width
            spacing: 4
            Text {
                text: body.detail.noteCaption ?? ""
                color: Theme.textFaint
                font: Theme.hudTag(10)
            }
            Text {
                width: parent.width
                text: body.detail.note ?? ""
                color: Theme.textPrimary
                font.pixelSize: 14
                wrapMode: Text.WordWrap
            }
        }
    }
}
