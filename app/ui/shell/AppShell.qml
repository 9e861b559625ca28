// The home page: the app bar (wordmark; palette and language buttons; the
// places of the requests and account actions) above the body.
import QtQuick
import Veltrakin.App
import Veltrakin.Controls
import QtQuick.Layouts

Item {
    id: page
    objectName: "appShell"

    // While a pushed page covers the shell, the bar and the body are hidden:
    // nothing under the page can take the keyboard focus. The layers' view
    // comes from another module: its "covering" is read untyped.
    readonly property var layersView: layers.item
    readonly property bool covered: layersView ? Boolean(layersView.covering) : false

    Rectangle {
        anchors.fill: parent
        color: Theme.scaffoldBackground
    }

    Rectangle {
        id: appBar
        objectName: "appBar"
        visible: !page.covered
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        color: Theme.appBarBackground

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            spacing: 0

            BrandWordmark {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.fillHeight: true
            }
            IconButton {
                objectName: "paletteButton"
                tooltip: Shell.chooseThemeText
                iconColor: Theme.accent
                contentItem: Item {
                    Icon {
                        anchors.centerIn: parent
                        name: "palette"
                        color: Theme.accent
                    }
                }
                onClicked: palettePicker.show()
            }
            IconButton {
                objectName: "languageButton"
                tooltip: Shell.chooseLanguageText
                contentItem: Item {
                    Icon {
                        anchors.centerIn: parent
                        name: "language"
                        color: Theme.appBarForeground
                    }
                }
                onClicked: languagePicker.show()
            }
            // The places of the requests and account actions.
            Item {
                objectName: "requestsActionSlot"
                Layout.fillHeight: true
                implicitWidth: requestsAction.implicitWidth
                Loader {
                    id: requestsAction
                    anchors.verticalCenter: parent.verticalCenter
                    source: Shell.requestsActionSource
                }
            }
            Item { implicitWidth: 4 }
            Item {
                objectName: "accountActionSlot"
                Layout.fillHeight: true
                implicitWidth: accountAction.implicitWidth
                Loader {
                    id: accountAction
                    anchors.verticalCenter: parent.verticalCenter
                    source: Shell.accountActionSource
                }
            }
            Item { implicitWidth: 10 }
        }
    }

    Item {
        id: body
        objectName: "shellBody"
        visible: !page.covered
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Loader {
            anchors.fill: parent
            source: Shell.bodySource
        }
    }

    Loader {
        id: layers
        objectName: "shellLayers"
        anchors.fill: parent
        z: 1
        source: Shell.layersSource
    }

    // Inside the update shell, as the crew's sheets are: they rise from the
    // page's bottom edge, above the update banner, never over it.
    LanguagePicker {
        id: languagePicker
        parent: page
    }
    PalettePicker {
        id: palettePicker
        parent: page
    }
}
