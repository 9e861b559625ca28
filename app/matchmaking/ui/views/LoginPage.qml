// The sign-in screen pushed as a page over the board.
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

PageScaffold {
    id: page
    objectName: "loginPage"
    barColor: Theme.background
    onBackRequested: Identity.dismissTopPage()

    property double layerId: 0

    LoginScreen {
        anchors.fill: parent
        layerId: page.layerId
    }
}
