// A small information chip on the card.
import QtQuick
import Veltrakin.App

Rectangle {
    id: chip

    property alias text: label.text
    property alias font: label.font
    property color ink: Theme.textMuted
    property color fill: Theme.surfaceAlt

    implicitWidth: label.implicitWidth + 14
    implicitHeight: 22
    radius: 6
    color: fill

    Text {
        id: label
        anchors.centerIn: parent
        color: chip.ink
        font.pixelSize: 11
        maximumLineCount: 1
    }
}
