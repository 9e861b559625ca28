// Two segments side by side, one of them selected, without a tick on the
// selected one. A press on a segment tells `picked` with its index; the use
// site decides whether the selection moves. The segments are named after the
// control: objectName + "First" and objectName + "Second".
import QtQuick
import Veltrakin.App

Rectangle {
    id: pair

    property string firstLabel
    property string secondLabel
    property int selected: 0  // 0 or 1

    signal picked(int index)

    implicitWidth: 320
    implicitHeight: 40
    radius: 12
    color: "transparent"
    border.color: Theme.border
    border.width: 1

    Row {
        anchors.fill: parent

        Segment {
            objectName: pair.objectName + "First"
            width: pair.width / 2
            height: pair.height
            label: pair.firstLabel
            checked: pair.selected === 0
            onClicked: pair.picked(0)
        }
        Rectangle {
            width: 1
            height: pair.height - 16
            y: 8
            color: Theme.border
        }
        Segment {
            objectName: pair.objectName + "Second"
            width: pair.width / 2 - 1
            height: pair.height
            label: pair.secondLabel
            checked: pair.selected === 1
            onClicked: pair.picked(1)
        }
    }

    component Segment: PressButton {
        id: segment

        property string label

        focusRadius: 9
        focusGap: -3

        Accessible.role: Accessible.RadioButton
        Accessible.name: label
        Accessible.checked: checked

        background: Item {
            Rectangle {
                anchors.fill: parent
                anchors.margins: 3
                radius: 9
                color: Theme.accentDim
                opacity: segment.checked ? 1 : segment.pressed ? 0.5 : 0
            }
        }
        contentItem: Text {
            text: segment.label
            color: segment.checked ? Theme.textPrimary : Theme.textMuted
            font.pixelSize: 14
            font.weight: segment.checked ? Font.DemiBold : Font.Normal
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
