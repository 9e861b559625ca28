// A list row: an optional circular swatch, the label, and a tick at its end
// when it is the current choice.
import QtQuick
import Veltrakin.App
import QtQuick.Layouts

PressButton {
    id: row

    property string label
    property bool ticked: false
    property color textColor: Theme.textPrimary
    property color tickColor: Theme.accent
    property bool showSwatch: false
    property color swatchFill: "transparent"
    property color swatchRing: "transparent"

    width: parent ? parent.width : implicitWidth
    implicitWidth: leftPadding + rightPadding + implicitContentWidth
    implicitHeight: 56
    leftPadding: 16
    rightPadding: 24
    // Rows fill the sheet's width: the ring stands inside the row.
    focusRadius: 0
    focusGap: -2
    hoverEnabled: true
    Accessible.role: Accessible.ListItem
    Accessible.name: label
    Accessible.checked: ticked

    background: Rectangle {
        color: row.textColor
        opacity: row.pressed ? 0.1 : row.hovered ? 0.06 : 0
    }

    contentItem: RowLayout {
        spacing: 16

        Rectangle {
            objectName: "swatch"
            visible: row.showSwatch
            Layout.preferredWidth: 26
            Layout.preferredHeight: 26
            radius: 13
            color: row.swatchFill
            border.color: row.swatchRing
            border.width: 2
        }
        Text {
            Layout.fillWidth: true
            text: row.label
            color: row.textColor
            font.pixelSize: 16
            elide: Text.ElideRight
        }
        TickIcon {
            objectName: "tick"
            visible: row.ticked
            color: row.tickColor
        }
    }
}
