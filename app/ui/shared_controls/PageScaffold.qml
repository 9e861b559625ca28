// A pushed page's frame: the flat app bar with the standard back action and
// the page's title, above the page's content. The back action only asks: the
// page that owns the frame closes itself.
import QtQuick
import Veltrakin.App

Rectangle {
    id: scaffold

    property string title
    property color barColor: Theme.surface
    default property alias content: body.data

    signal backRequested()

    color: Theme.background

    Rectangle {
        id: bar
        objectName: "pageAppBar"
        width: parent.width
        height: 56
        color: scaffold.barColor

        IconButton {
            objectName: "pageBack"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            iconColor: Theme.textPrimary
            Accessible.name: "Back"
            contentItem: Item {
                Icon {
                    anchors.centerIn: parent
                    name: "arrow_back"
                    color: Theme.textPrimary
                    size: 24
                }
            }
            onClicked: scaffold.backRequested()
        }
        Text {
            objectName: "pageTitle"
            anchors.left: parent.left
            anchors.leftMargin: 72
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: scaffold.title
            color: Theme.textPrimary
            font: Theme.appBarTitleFont
            elide: Text.ElideRight
        }
    }

    Item {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
