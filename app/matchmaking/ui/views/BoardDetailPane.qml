// The wide layout's right pane: the selected beacon's detail, with its
// actions, while it is on the board, else the placeholder.
pragma ComponentBehavior: Bound
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

Item {
    id: pane

    property CrewBoardModel board
    readonly property var detail: board.detail
    readonly property var texts: board.texts
    readonly property string detailId: detail.id ?? ""

    Column {
        anchors.centerIn: parent
        visible: pane.detailId === ""
        spacing: 10
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "radar"
            color: Theme.textFaint
            size: 44
        }
        Text {
            objectName: "detailPanePlaceholder"
            anchors.horizontalCenter: parent.horizontalCenter
            text: pane.texts.selectBeacon ?? ""
            color: Theme.textMuted
            font.pixelSize: 15
        }
    }

    // One body per beacon: another selection makes a fresh body, and the
    // old one goes with the answers still due to it, so they reach only the
    // matchmaking state. Closing one's own beacon here empties the pane.
    Repeater {
        model: pane.detailId !== "" ? [pane.detailId] : []

        ListingDetailView {
            required property string modelData
            width: pane.width
            height: pane.height
            listingId: modelData
            onClosed: pane.board.clearSelection()
        }
    }
}
