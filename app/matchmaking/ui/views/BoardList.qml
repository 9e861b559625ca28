// The board's content: the spinner, the error view, the empty view or the
// sectioned list. The empty view and the list can be pulled down past
// their top to refresh; the indicator stays until the refresh completes.
pragma ComponentBehavior: Bound
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

Item {
    id: area

    property CrewBoardModel board
    readonly property var texts: board.texts
    readonly property string content: board.content
    // How far past the top a pull has to go.
    readonly property real pullThreshold: 64

    clip: true

    ProgressRing {
        objectName: "boardSpinner"
        anchors.centerIn: parent
        visible: area.content === "spinner"
        size: 32
        stroke: 3
        color: Theme.accent
    }

    Column {
        anchors.centerIn: parent
        visible: area.content === "error"
        width: parent.width - 48
        spacing: 12
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "cloud_off"
            color: Theme.textFaint
            size: 44
        }
        Text {
            objectName: "boardErrorTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: area.texts.errorTitle ?? ""
            color: Theme.textPrimary
            font.pixelSize: 15
        }
        FilledButton {
            objectName: "boardRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            label: area.texts.retry ?? ""
            glyph: "refresh"
            onClicked: area.board.retry()
        }
    }

    Flickable {
        id: empty
        objectName: "boardEmpty"
        anchors.fill: parent
        visible: area.content === "empty"
        // Always scrollable, so that it can be pulled.
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        contentHeight: Math.max(height + 1, emptyColumn.implicitHeight + 48)
        property bool armed: false
        onVerticalOvershootChanged: if (dragging && verticalOvershoot < -area.pullThreshold) armed = true
        onDragEnded: {
            if (armed)
                area.board.pull()
            armed = false
        }

        Column {
            id: emptyColumn
            y: Math.max(24, (empty.height - implicitHeight) / 2)
            x: 24
            width: empty.width - 48
            spacing: 10
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "radar"
                color: Theme.textFaint
                size: 44
            }
            Text {
                objectName: "emptyTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: area.board.emptyTitle
                color: Theme.textPrimary
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: area.board.emptyText
                color: Theme.textMuted
                font.pixelSize: 13
            }
            Item {
                width: 1
                height: 6
            }
            FilledButton {
                objectName: "emptyRaiseBeacon"
                anchors.horizontalCenter: parent.horizontalCenter
                label: area.texts.raiseBeacon ?? ""
                glyph: "add"
                onClicked: area.board.raiseBeacon()
            }
        }
    }

    ListView {
        id: list
        objectName: "boardList"
        anchors.fill: parent
        visible: area.content === "list"
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        topMargin: 8
        bottomMargin: 16
        spacing: 8
        model: area.board.list
        property bool armed: false
        onVerticalOvershootChanged: if (dragging && verticalOvershoot < -area.pullThreshold) armed = true
        onDragEnded: {
            if (armed)
                area.board.pull()
            armed = false
        }

        // A header row or a card; each card keeps its delegate while the
        // list changes.
        delegate: Item {
            id: row
            required property string kind
            required property string beaconId
            required property int sectionCount
            readonly property bool isCard: kind === "card"
            width: list.width
            height: isCard ? card.implicitHeight : header.implicitHeight

            ListingCard {
                id: card
                visible: row.isCard
                width: row.width
                board: area.board
                beaconId: row.isCard ? row.beaconId : ""
            }
            SectionHeader {
                id: header
                visible: !row.isCard
                objectName: row.isCard ? "" : row.kind
                width: row.width
                title: row.kind === "priorityHeader" ? (area.texts.priority ?? "")
                                                     : (area.texts.allBeacons ?? "")
                count: row.sectionCount
            }
        }
    }

    ProgressRing {
        objectName: "refreshIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        visible: area.board.refreshing
        size: 26
        stroke: 2.5
        color: Theme.accent
    }
}
