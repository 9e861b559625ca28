// A filled button in the accent colour with a leading symbol.
import QtQuick
import Veltrakin.App

PressButton {
    id: button

    property string label
    // The name of the symbol before the label.
    property string glyph
    property color fill: Theme.accent
    property color ink: Theme.background

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 36
    leftPadding: 14
    rightPadding: 14
    focusRadius: 8
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: label

    background: Rectangle {
        radius: 8
        color: button.fill
        opacity: button.pressed ? 0.8 : 1
    }
    contentItem: Row {
        spacing: 6
        Icon {
            visible: button.glyph !== ""
            name: button.glyph
            color: button.ink
            size: 18
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: button.label
            color: button.ink
            font: Theme.filledButtonLabelFont
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
