// A flat text button, one line, cut with an ellipsis; in the accent colour
// at 14 px unless the use site gives another colour or size.
import QtQuick
import Veltrakin.App

PressButton {
    id: button

    property string label
    property color labelColor: Theme.accent
    property real labelSize: 14
    // A symbol before the label, in the label's colour unless given.
    property string symbol
    property color symbolColor: labelColor
    readonly property real symbolRoom: symbol !== "" ? labelSize + 10 : 0

    implicitWidth: Math.min(contentItem.implicitWidth + 24, 400)
    implicitHeight: 40
    padding: 12
    focusRadius: 8
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: label

    background: Rectangle {
        radius: 8
        color: button.labelColor
        opacity: button.pressed ? 0.12 : button.hovered ? 0.06 : 0
    }
    // Measures the label as drawn.
    Text {
        id: measure
        visible: false
        text: button.label
        font.pixelSize: button.labelSize
        font.weight: Font.DemiBold
    }

    contentItem: Item {
        implicitWidth: Math.ceil(measure.implicitWidth) + button.symbolRoom
        implicitHeight: measure.implicitHeight
        Row {
            anchors.centerIn: parent
            spacing: 6
            opacity: button.enabled ? 1 : 0.5
            Icon {
                objectName: "actionSymbol"
                visible: button.symbol !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: button.symbol
                color: button.symbolColor
                size: button.labelSize + 4
            }
            Text {
                width: Math.min(Math.ceil(measure.implicitWidth),
                                button.availableWidth - button.symbolRoom)
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                color: button.labelColor
                font.pixelSize: button.labelSize
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
        }
    }
}
