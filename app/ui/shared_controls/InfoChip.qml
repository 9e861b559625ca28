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

    implicitWidth: content.implicitWidth + 14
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
            anchors.verticalCenter: parent.verticalCenter
            color: chip.ink
            font.pixelSize: 11
            maximumLineCount: 1
        }
    }
}
