// A filled button, in the accent colour unless the use site gives another
// (danger red for a destructive choice), or outlined in it; while busy a
// progress ring stands in place of its label and the button keeps its size.
import QtQuick
import QtQuick.Templates as T
import Veltrakin.App
import Veltrakin.Matchmaking

T.AbstractButton {
    id: button

    property string label
    property color fill: Theme.accent
    property color labelColor: Theme.background
    property bool busy: false
    // A border in the fill colour around a clear background, the label in
    // the fill colour too.
    property bool outlined: false

    // The label's full advance and a pixel of rounding, so a short label is
    // never cut.
    implicitWidth: Math.max(64, Math.min(Math.ceil(Math.max(metrics.width, metrics.advanceWidth)) + 50, 400))
    implicitHeight: 44
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: label

    TextMetrics {
        id: metrics
        font: Theme.filledButtonLabelFont
        text: button.label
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
            text: button.label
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
