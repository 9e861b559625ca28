// Everything above the shell: the pushed pages, full size, bottom to top; the
// bottom sheets, each over the one below; the modal dialogs over those; and
// the snack bar above all of them, so a failure shown from a sheet or a
// dialog stays readable. Each entry's view is loaded from the file its name
// gives and learns its entry through layerId. The person's dismissal (back,
// drag down, tap outside, Escape) reaches the top entry only; an entry that
// its view or its opener closes leaves by itself.
import QtQuick
import QtQml.Models
import QtQuick.Templates as T
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

Item {
    id: host
    objectName: "layerHost"

    Repeater {
        model: Identity.pageModel

        Rectangle {
            id: page
            required property double layerId
            required property url source

            objectName: "page_" + layerId
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            color: Theme.background
            focus: true

            // A page takes every press, so nothing of the shell below reacts.
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
            }
            Loader {
                anchors.fill: parent
                Component.onCompleted: setSource(page.source, { layerId: page.layerId })
            }
        }
    }

    // Popups made outside the item tree: the host gives them their window.
    Instantiator {
        id: sheets
        model: Identity.sheetModel
        onObjectAdded: (index, object) => {
            object.parent = host
            object.open()
        }

        BottomSheet {
            id: sheet
            required property double layerId
            required property url source
            required property int index

            objectName: "sheet_" + layerId
            z: 10 + index

            Loader {
                width: sheet.width
                Component.onCompleted: setSource(sheet.source, { layerId: sheet.layerId })
            }

            onClosed: Identity.dismissSheet(layerId)
        }
    }

    Instantiator {
        id: dialogs
        model: Identity.dialogModel
        onObjectAdded: (index, object) => {
            object.parent = host
            object.open()
        }

        T.Popup {
            id: dialog
            required property double layerId
            required property url source
            required property bool dismissible
            required property int index

            objectName: "dialog_" + layerId
            z: 100 + index
            modal: true
            dim: true
            focus: true
            closePolicy: dismissible ? (T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside)
                                     : T.Popup.NoAutoClose
            padding: 24
            width: parent ? Math.min(parent.width - 48, 560) : 0
            implicitHeight: contentHeight + topPadding + bottomPadding
            height: parent ? Math.min(implicitHeight, parent.height - 48) : 0
            x: parent ? (parent.width - width) / 2 : 0
            y: parent ? (parent.height - height) / 2 : 0

            T.Overlay.modal: Rectangle {
                color: "#8A000000"
            }
            background: Rectangle {
                radius: 28
                color: Theme.surface
            }
            contentItem: Loader {
                Component.onCompleted: setSource(dialog.source, { layerId: dialog.layerId })
            }

            onClosed: Identity.dismissDialog(layerId)
        }
    }

    // When the focused control of a sheet or dialog goes (its row removed
    // with it), the focus falls back to the window or to the shell below,
    // and Escape would no longer reach the layer: the top sheet or dialog
    // takes it again. Focus inside any popup (a menu, the layer itself) is
    // left alone.
    Connections {
        target: host.Window.window
        function onActiveFocusItemChanged() {
            host.keepFocusInTopLayer()
        }
    }

    function topLayer() {
        if (dialogs.count > 0)
            return dialogs.objectAt(dialogs.count - 1)
        return sheets.count > 0 ? sheets.objectAt(sheets.count - 1) : null
    }

    function keepFocusInTopLayer() {
        const top = topLayer()
        if (!top || !top.opened)
            return
        for (let up = host.Window.activeFocusItem; up; up = up.parent) {
            if (up === T.Overlay.overlay)
                return
        }
        top.forceActiveFocus()
    }

    // Above every popup of the window; it takes no focus and no press.
    T.Popup {
        id: snack
        parent: host
        z: 1000
        visible: Identity.snackBarVisible
        modal: false
        focus: false
        closePolicy: T.Popup.NoAutoClose
        padding: 0
        width: Math.min(snack.contentItem.implicitWidth, host.width - 48)
        height: snack.contentItem.implicitHeight + 28
        x: (host.width - width) / 2
        y: host.height - height - 24

        background: Rectangle {
            objectName: "snackBar"
            radius: 4
            color: Theme.textPrimary
        }
        contentItem: Text {
            objectName: "snackBarText"
            leftPadding: 16
            rightPadding: 16
            text: Identity.snackBarText
            color: Theme.background
            font.pixelSize: 14
            wrapMode: Text.Wrap
            verticalAlignment: Text.AlignVCenter
        }
    }
}
