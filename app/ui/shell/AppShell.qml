// The home page: the app bar (wordmark; palette and language buttons; the
// places of the requests and account actions) above the body.
import QtQuick
import Veltrakin.App
import Veltrakin.Controls
import QtQuick.Layouts

Item {
    id: page
    objectName: "appShell"

    Rectangle {
        anchors.fill: parent
        color: Theme.scaffoldBackground
    }

    Rectangle {
        id: appBar
        objectName: "appBar"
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
