// A filled button, in the accent colour unless the use site gives another
// (danger red for a destructive choice), or outlined in it, with an optional
// symbol before its label; while busy a progress ring stands in place of its
// label and the button keeps its size.
import QtQuick
import QtQuick.Templates as T
import Veltrakin.App
import Veltrakin.Matchmaking

T.AbstractButton {
    id: button

    property string label
    property string symbol
    property color fill: Theme.accent
    property color labelColor: Theme.background
    property bool busy: false
    // A border in the fill colour around a clear background, the label in
    // the fill colour too.
    property bool outlined: false
    readonly property string shownText: symbol !== "" ? symbol + "  " + label : label

    // The label as drawn and a pixel of rounding, so a short label is never
    // cut.
    implicitWidth: Math.max(64, Math.min(Math.ceil(measure.implicitWidth) + 50, 400))
    implicitHeight: 44
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: label

    // Measures the label as drawn: its letter spacing and a symbol from a
    // fallback font included.
    Text {
        id: measure
        visible: false
        text: button.shownText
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
        Text {
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            visible: !button.busy
            text: button.shownText
            color: button.outlined ? button.fill : button.labelColor
            font: Theme.filledButtonLabelFont
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        ProgressRing {
            anchors.centerIn: parent
            visible: button.busy
            color: button.outlined ? button.fill : button.labelColor
        }
    }
}
