// The root view: the page background, then the wrappers around the page
// stack (the ads shell; the update shell goes around it), with the app shell
// as the home page.
import QtQuick
import Veltrakin.App
import QtQuick.Templates as T

Rectangle {
    id: root
    objectName: "orvelleApp"
    color: Theme.scaffoldBackground

    AdShell {
        anchors.fill: parent

        T.StackView {
            id: pageStack
            objectName: "pageStack"
            anchors.fill: parent
            initialItem: homePage
        }
    }

    Component {
        id: homePage
        AppShell {}
    }
}
