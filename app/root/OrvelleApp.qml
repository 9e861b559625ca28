// The root view: the page background, then the wrappers around the page
// stack (the update shell, inside it the ads shell), with the app shell as
// the home page.
import QtQuick
import Veltrakin.App
import QtQuick.Templates as T
import Veltrakin.DesktopUpdate
import Veltrakin.Shell

Rectangle {
    id: root
    objectName: "orvelleApp"
    color: Theme.scaffoldBackground

    UpdateShell {
        anchors.fill: parent

        AdShell {
            anchors.fill: parent

            T.StackView {
                id: pageStack
                objectName: "pageStack"
                anchors.fill: parent
                initialItem: homePage
            }
        }
    }

    Component {
        id: homePage
        AppShell {}
    }
}
