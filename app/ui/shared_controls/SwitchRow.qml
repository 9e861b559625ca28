// A switch with its title and a muted subtitle; the whole row toggles it. On,
// the track is the accent colour.
import QtQuick
import QtQuick.Templates as T
import Veltrakin.App

T.Switch {
    id: control

    property string title
    property string subtitle

    implicitWidth: 320
    implicitHeight: Math.max(contentItem.implicitHeight, 32) + topPadding + bottomPadding
    padding: 8
    spacing: 16
    hoverEnabled: true
    Accessible.name: title
    // Return and Enter turn it as Space does, once per press.
    Keys.onReturnPressed: event => {
        if (!event.isAutoRepeat)
            control.turn()
    }
    Keys.onEnterPressed: event => {
        if (!event.isAutoRepeat)
            control.turn()
    }

    function turn() {
        toggle()
        toggled()
    }

    FocusRing {
        radius: 12
    }

    indicator: Rectangle {
        x: control.width - width - control.rightPadding
        y: (control.height - height) / 2
        implicitWidth: 52
        implicitHeight: 32
        radius: 16
        color: control.checked ? Theme.accent : Theme.surfaceAlt
        border.width: control.checked ? 0 : 2
        border.color: Theme.border

        Rectangle {
            x: control.checked ? parent.width - width - 6 : 6
            y: (parent.height - height) / 2
            width: control.checked ? 22 : 16
            height: width
            radius: width / 2
            color: control.checked ? Theme.background : Theme.textMuted
        }
    }
    contentItem: Column {
        rightPadding: control.indicator.width + control.spacing
        spacing: 2
        Text {
            width: parent.width - parent.rightPadding
            text: control.title
            color: Theme.textPrimary
            font.pixelSize: 15
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
        }
        Text {
            width: parent.width - parent.rightPadding
            visible: text !== ""
            text: control.subtitle
            color: Theme.textMuted
            font.pixelSize: 13
            wrapMode: Text.WordWrap
        }
    }
}
