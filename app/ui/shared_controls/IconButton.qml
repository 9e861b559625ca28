// A round icon button with a tooltip, shown on hover and on a long press.
// The icon is the contentItem the use site gives; 24 px inside 48 px.
import QtQuick
import Veltrakin.App
import QtQuick.Templates as T

PressButton {
    id: control

    property string tooltip
    property color iconColor: Theme.appBarForeground

    implicitWidth: 48
    implicitHeight: 48
    padding: 12
    hoverEnabled: true
    // Tab reaches it; a click leaves the focus where it was.
    focusPolicy: Qt.TabFocus
    focusRadius: background ? background.width / 2 : 20
    Accessible.role: Accessible.Button
    Accessible.name: tooltip

    background: Rectangle {
        anchors.centerIn: parent
        width: 40
        height: 40
        radius: 20
        color: control.iconColor
        opacity: control.pressed ? 0.12 : control.hovered ? 0.08 : 0
    }

    onPressAndHold: tip.visible = true

    T.ToolTip {
        id: tip
        objectName: control.objectName + "Tooltip"
        parent: control
        x: (control.width - width) / 2
        y: control.height + 4
        delay: 500
        timeout: 1500
        visible: control.hovered && control.tooltip !== ""
        text: control.tooltip
        padding: 8
        topPadding: 4
        bottomPadding: 4
        contentItem: Text {
            text: tip.text
            color: Theme.background
            font.pixelSize: 12
        }
        background: Rectangle {
            color: Theme.textPrimary
            opacity: 0.9
            radius: 4
        }
    }
}
