// The join requests waiting for the player's answer, live: one row per
// request with Decline and Accept, or a spinner while its answer is sent.
// Scrolls when taller than the window allows (nine tenths of it).
pragma ComponentBehavior: Bound
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

Item {
    id: view
    objectName: "matchRequestsSheet"

    property double layerId: 0
    readonly property var texts: requests.texts

    width: parent ? parent.width : implicitWidth
    implicitWidth: 640
    implicitHeight: Math.min(column.implicitHeight + 48,
                             Window.window ? Window.window.height * 0.9 : 720)
    height: implicitHeight

    MatchRequestsSheetModel {
        id: requests
        layerId: view.layerId
    }

    Flickable {
        objectName: "matchRequestsScroll"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: 24
            y: 24
            width: view.width - 48
            spacing: 12

            Text {
                width: parent.width
                text: view.texts.title ?? ""
                color: Theme.textPrimary
                font.pixelSize: 20
                font.bold: true
                elide: Text.ElideRight
            }
            Text {
                objectName: "requestsEmpty"
                width: parent.width
                visible: requests.rows.length === 0
                text: view.texts.empty ?? ""
                color: Theme.textMuted
                font.pixelSize: 14
            }
            Repeater {
                model: requests.rows

                Rectangle {
                    id: row
                    required property var modelData

                    objectName: "requestRow_" + modelData.id
                    width: column.width
                    height: 60
                    radius: 12
                    color: Theme.surfaceAlt

                    Icon {
                        id: icon
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        name: "person_add"
                        color: Theme.accent
                        size: 24
                    }
                    Text {
                        anchors.left: icon.right
                        anchors.leftMargin: 12
                        anchors.right: actions.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.label
                        color: Theme.textPrimary
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    Row {
                        id: actions
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8

                        ProgressRing {
                            objectName: "requestBusy_" + row.modelData.id
                            anchors.verticalCenter: parent.verticalCenter
                            visible: row.modelData.busy
                            color: Theme.accent
                        }
                        TextAction {
                            objectName: "requestDecline_" + row.modelData.id
                            visible: !row.modelData.busy
                            label: view.texts.decline ?? ""
                            labelColor: Theme.textMuted
                            onClicked: requests.decline(row.modelData.id)
                        }
                        FilledAction {
                            objectName: "requestAccept_" + row.modelData.id
                            visible: !row.modelData.busy
                            implicitHeight: 36
                            label: view.texts.accept ?? ""
                            onClicked: requests.accept(row.modelData.id)
                        }
                    }
                }
            }
        }
    }
}
