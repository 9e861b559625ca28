// The sign-in screen pushed as a page over the board.
import QtQuick
import Veltrakin.Matchmaking

PageScaffold {
    id: page
    objectName: "loginPage"

    property double layerId: 0

    LoginScreen {
        anchors.fill: parent
        layerId: page.layerId
    }
}
