// A filled button, in the accent colour unless the use site gives another
// (danger red for a destructive choice), or outlined in it, with an optional
// symbol before its label; while busy a progress ring stands in place of its
// label and the button keeps its size.
import QtQuick
import Veltrakin.App

PressButton {
    id: button

    property string label
    property string symbol
    property color fill: Theme.accent
    property color labelColor: Theme.background
    property bool busy: false
    // A border in the fill colour around a clear background, the label in
    // the fill colour too.
    property bool outlined: false
    readonly property real symbolRoom: symbol !== "" ? 26 : 0

    // The label as drawn, its symbol and a pixel of rounding, so a short
    // label is never cut.
    implicitWidth: Math.max(64, Math.min(Math.ceil(measure.implicitWidth) + symbolRoom + 50, 400))
    implicitHeight: 44
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: label

    // Measures the label as drawn, its letter spacing included.
    Text {
        id: measure
        visible: false
        text: button.label
        font: Theme.filledButtonLabelFont
    }

    background: Rectangle {
        radius: 10
        color: button.outlined ? "transparent" : button.fill
        border.width: button.outlined ? 1 : 0
        border.color: button.fill
        opacity: button.enabled ? (button.pressed ? 0.85 : 1) : 0.4
    }
    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: 8
            visible: !button.busy
            Icon {
                objectName: "actionSymbol"
                visible: button.symbol !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: button.symbol
                color: button.outlined ? button.fill : button.labelColor
                size: 18
            }
            Text {
                width: Math.min(Math.ceil(measure.implicitWidth),
                                button.availableWidth - 48 - button.symbolRoom)
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                color: button.outlined ? button.fill : button.labelColor
                font: Theme.filledButtonLabelFont
                elide: Text.ElideRight
            }
        }
        ProgressRing {
            anchors.centerIn: parent
            visible: button.busy
            color: button.outlined ? button.fill : button.labelColor
        }
    }
}
