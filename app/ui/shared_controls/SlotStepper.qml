// A framed minus / value / plus row. Each end is enabled only while its step
// stays in range; a disabled end shows its symbol faded. The buttons and the
// value are named by the stepper's name with "Minus", "Value" and "Plus".
import QtQuick
import Veltrakin.App

Rectangle {
    id: stepper

    property int value
    property bool canDecrement
    property bool canIncrement
    property string lessTooltip
    property string moreTooltip

    signal decrement
    signal increment

    implicitWidth: 160
    implicitHeight: 48
    radius: 10
    color: Theme.surfaceAlt
    border.width: 1
    border.color: Theme.border

    component Step: IconButton {
        id: step
        property string symbol
        iconColor: Theme.textPrimary
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                name: step.symbol
                color: step.enabled ? Theme.textPrimary : Theme.textMuted
                opacity: step.enabled ? 1 : 0.4
                size: 22
            }
        }
    }

    Step {
        objectName: stepper.objectName + "Minus"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        symbol: "remove"
        tooltip: stepper.lessTooltip
        enabled: stepper.canDecrement
        onClicked: stepper.decrement()
    }
    Text {
        objectName: stepper.objectName + "Value"
        anchors.centerIn: parent
        text: stepper.value
        color: Theme.textPrimary
        font.pixelSize: 16
        font.weight: Font.DemiBold
    }
    Step {
        objectName: stepper.objectName + "Plus"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        symbol: "add"
        tooltip: stepper.moreTooltip
        enabled: stepper.canIncrement
        onClicked: stepper.increment()
    }
}
