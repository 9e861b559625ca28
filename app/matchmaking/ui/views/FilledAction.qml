// A filled button, in the accent colour unless the use site gives another
// (danger red for a destructive choice); while busy a progress ring stands in
// place of its label and the button keeps its size.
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

    implicitWidth: Math.max(64, Math.min(measure.implicitWidth + 48, 400))
    implicitHeight: 44
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: label

    // The label's natural width, letter spacing included.
    Text {
        id: measure
        visible: false
        text: button.label
        font: Theme.filledButtonLabelFont
    }

    background: Rectangle {
        radius: 10
        color: button.fill
        opacity: button.enabled ? (button.pressed ? 0.85 : 1) : 0.4
    }
    contentItem: Item {
        Text {
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            visible: !button.busy
            text: button.label
            color: button.labelColor
            font: Theme.filledButtonLabelFont
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        ProgressRing {
            anchors.centerIn: parent
            visible: button.busy
            color: button.labelColor
        }
    }
}
