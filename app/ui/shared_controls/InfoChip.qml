// A small information chip on the card.
import QtQuick
import Veltrakin.App

Rectangle {
    id: chip

    property alias text: label.text
    property alias font: label.font
    property color ink: Theme.textMuted
    property color fill: Theme.surfaceAlt
    // A symbol before the text, in the text's colour.
    property string symbol
    // The widest the chip may grow (none when negative); a longer text is
    // cut with an ellipsis.
    property real maximumWidth: -1
    readonly property real _symbolWidth: symbol !== "" ? 13 + content.spacing : 0

    implicitWidth: _symbolWidth + label.implicitWidth + 14
    width: maximumWidth < 0 ? implicitWidth : Math.min(implicitWidth, maximumWidth)
    implicitHeight: 22
    radius: 6
    color: fill

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 4
        Icon {
            visible: chip.symbol !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: chip.symbol
            color: chip.ink
            size: 13
        }
        Text {
            id: label
            objectName: chip.objectName + "Text"
            width: Math.max(0, Math.min(implicitWidth, chip.width - chip._symbolWidth - 14))
            anchors.verticalCenter: parent.verticalCenter
            color: chip.ink
            font.pixelSize: 11
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
