// A flat text button in the accent colour (or the one the use site gives, a
// muted one), one line, cut with an ellipsis.
import QtQuick
import QtQuick.Templates as T
import Veltrakin.App

T.AbstractButton {
    id: button

    property string label
    property color labelColor: Theme.accent
    property int labelSize: 14

    implicitWidth: Math.min(contentItem.implicitWidth + 24, 400)
    implicitHeight: 40
    padding: 12
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: label

    background: Rectangle {
        radius: 8
        color: button.labelColor
        opacity: button.pressed ? 0.12 : button.hovered ? 0.06 : 0
    }
    contentItem: Text {
        text: button.label
        color: button.labelColor
        opacity: button.enabled ? 1 : 0.5
        font.pixelSize: button.labelSize
        font.weight: Font.DemiBold
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
