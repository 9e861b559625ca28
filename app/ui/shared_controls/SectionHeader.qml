// A section's title in capitals, its number of cards and a rule.
import QtQuick
import Veltrakin.App

Item {
    id: header

    property string title
    property int count

    implicitHeight: 28

    Row {
        id: labels
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Text {
            text: header.title
            color: Theme.textFaint
            font: Theme.hudTag(10)
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "sectionCount"
            text: header.count
            color: Theme.textMuted
            font: Theme.dataFont(11)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    Rectangle {
        anchors.left: labels.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: Theme.border
    }
}
