// The inside of a modal dialog: its title, its content, and its buttons at
// the trailing end, in the order the use site gives them.
import QtQuick
import Veltrakin.App

Column {
    id: layout

    property string title
    default property alias content: body.data
    property alias actions: actionRow.data

    width: parent ? parent.width : implicitWidth
    spacing: 16

    Text {
        objectName: "dialogTitle"
        width: parent.width
        visible: text !== ""
        text: layout.title
        color: Theme.textPrimary
        font.pixelSize: 20
        font.weight: Font.DemiBold
        wrapMode: Text.WordWrap
    }
    Column {
        id: body
        width: parent.width
        spacing: 8
    }
    Row {
        id: actionRow
        anchors.right: parent.right
        spacing: 8
    }
}
