// The beacon detail pushed as a page over the board, titled with the
// beacon's headline; closing the player's own beacon closes the page.
import QtQuick
import Veltrakin.Matchmaking
import Veltrakin.Controls

PageScaffold {
    id: page
    objectName: "listingDetailPage"
    onBackRequested: Identity.dismissTopPage()

    property double layerId: 0

    title: detailView.headline

    ListingDetailView {
        id: detailView
        anchors.fill: parent
        layerId: page.layerId
    }
}
