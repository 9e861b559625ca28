// The title line of a sheet.
import QtQuick
import Veltrakin.App

Item {
    property alias text: label.text

    width: parent ? parent.width : implicitWidth
    implicitWidth: label.implicitWidth + 32
    implicitHeight: label.implicitHeight + 32

    Text {
        id: label
        x: 16
        y: 20
        width: parent.width - 32
        color: Theme.textPrimary
        font.pixelSize: 16
        font.bold: true
        elide: Text.ElideRight
    }
}
