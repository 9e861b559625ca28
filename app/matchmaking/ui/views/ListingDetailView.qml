// The detail of one beacon: its symbol and headline, the subtitle, the rows,
// the note of an activity beacon, and the actions: "Close my beacon" for the
// poster, the answer and "Report" for everyone else. On a pushed page it
// shows the beacon of the page's entry (layerId); embedded in the board's
// pane it shows the board's current beacon of listingId, and closed() tells
// the pane to clear its selection after the player closed their own beacon.
pragma ComponentBehavior: Bound
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

Item {
    id: view
    objectName: layerId === 0 ? "detailPane_" + listingId : "listingDetailView"

    property double layerId: 0
    property string listingId
    readonly property string headline: detail.headline
    readonly property var texts: detail.texts

    signal closed

    ListingDetailModel {
        id: detail
        layerId: view.layerId
        listingId: view.listingId
        onClosed: view.closed()
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.height + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        visible: detail.present

        Column {
            id: body
            width: Math.min(scroller.width - 48, 720)
            x: (scroller.width - width) / 2
            y: 24
            spacing: 16

            Row {
                width: parent.width
                spacing: 12
                Icon {
                    objectName: "detailSymbol"
                    anchors.verticalCenter: parent.verticalCenter
                    name: detail.symbol
                    color: detail.color
                    size: 28
                }
                Text {
                    objectName: "detailHeadline"
                    width: parent.width - 40 - parent.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    text: detail.headline
                    color: Theme.textPrimary
                    font.pixelSize: 24
                    font.bold: true
                    wrapMode: Text.WordWrap
                }
            }
            Text {
                objectName: "detailSubtitle"
                width: parent.width
                visible: text !== ""
                text: detail.subtitle
                color: Theme.textMuted
                font.pixelSize: 15
                wrapMode: Text.WordWrap
            }
            Column {
                id: rows
                objectName: "detailRows"
                width: parent.width
                spacing: 10
                Repeater {
                    model: detail.rows
                    // Sized by the column's id: a row the repeater lets go
                    // has no parent any more while its bindings still run.
                    Item {
                        id: row
                        required property var modelData
                        required property int index
                        objectName: "detailRow_" + index
                        width: rows.width
                        height: Math.max(label.implicitHeight, value.implicitHeight)
                        Text {
                            id: label
                            objectName: "detailRowLabel"
                            text: row.modelData.label
                            color: Theme.textMuted
                            font.pixelSize: 14
                        }
                        Text {
                            id: value
                            objectName: "detailRowValue"
                            anchors.right: parent.right
                            width: Math.min(implicitWidth, parent.width - label.width - 16)
                            horizontalAlignment: Text.AlignRight
                            text: row.modelData.value
                            color: Theme.textPrimary
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                    }
                }
            }
            Column {
                objectName: "detailNote"
                width: parent.width
                spacing: 6
                visible: detail.note !== ""
                Text {
                    text: view.texts.noteCaption ?? ""
                    color: Theme.textMuted
                    font.pixelSize: 11
                    font.letterSpacing: 0.8
                }
                Text {
                    objectName: "detailNoteText"
                    width: parent.width
                    text: detail.note
                    color: Theme.textPrimary
                    font.pixelSize: 15
                    wrapMode: Text.WordWrap
                }
            }
            Item {
                width: 1
                height: 8
            }
            FilledAction {
                objectName: "detailCloseMine"
                width: parent.width
                visible: detail.owner
                symbol: "lock"
                label: view.texts.closeMine ?? ""
                onClicked: detail.closeMine()
            }
            FilledAction {
                objectName: "detailAnswer"
                width: parent.width
                visible: !detail.owner
                symbol: "discord"
                label: detail.answer
                onClicked: detail.join()
            }
            TextAction {
                objectName: "detailReport"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !detail.owner
                symbol: "flag"
                label: view.texts.report ?? ""
                onClicked: detail.report()
            }
        }
    }
}
