// Everything above the shell: the pushed pages, full size, bottom to top; the
// bottom sheets, each over the one below; the modal dialogs over those; and
// the snack bar above all of them, so a failure shown from a sheet or a
// dialog stays readable. Each entry's view is loaded from the file its name
// gives and learns its entry through layerId. The person's dismissal (back,
// drag down, tap outside, Escape) reaches the top entry only; an entry that
// its view or its opener closes leaves by itself. The keyboard works in the
// top entry: a page takes the focus when it opens and gives it back to the
// control that had it when it closes.
pragma ComponentBehavior: Bound
import QtQuick
import QtQml.Models
import QtQuick.Templates as T
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

Item {
    id: host
    objectName: "layerHost"

    // A page covers the whole shell.
    readonly property bool covering: pages.count > 0

    Repeater {
        id: pages
        model: Identity.pageModel

        onItemAdded: (index, item) => item.forceActiveFocus(Qt.OtherFocusReason)
        onItemRemoved: (index, item) => {
            const opener = item.opener
            // Once the shell beneath shows again.
            if (pages.count === 0 && opener)
                Qt.callLater(() => { if (opener) opener.forceActiveFocus(Qt.OtherFocusReason) })
        }

        FocusScope {
            id: page
            required property double layerId
            required property url source
            required property int index
            // What had the focus when the page opened.
            property Item opener: null

            objectName: "page_" + layerId
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            focus: true
            Component.onCompleted: opener = host.Window.activeFocusItem
            // The top page's own dismissal, as its back action.
            Keys.onEscapePressed: {
                if (page.index === pages.count - 1)
                    Identity.dismissTopPage()
            }

            Rectangle {
                anchors.fill: parent
                color: Theme.background
            }

            // A page takes every press, so nothing of the shell below reacts.
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
            }
            Loader {
                anchors.fill: parent
                focus: true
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

    // When the focused control of a page, sheet or dialog goes (its row
    // removed with it), the focus falls back to the window or to the shell
    // below, and neither the keys nor Escape would reach the layer: the top
    // entry takes it again. Focus inside any popup (a menu, the layer
    // itself) is left alone. So is the focus of a window that is not active:
    // while a window manager hands the activation round, the window's focus
    // item is held and comes back by itself; moving it then would take it
    // from the field just clicked.
    Connections {
        target: host.Window.window
        function onActiveFocusItemChanged() {
            host.keepFocusInTopLayer()
        }
    }

    function topLayer() {
        if (dialogs.count > 0)
            return dialogs.objectAt(dialogs.count - 1)
        if (sheets.count > 0)
            return sheets.objectAt(sheets.count - 1)
        return pages.count > 0 ? pages.itemAt(pages.count - 1) : null
    }

    function keepFocusInTopLayer() {
        const window = host.Window.window
        const top = topLayer()
        if (!window || !window.active || !top || top.opened === false)
            return
        for (let up = window.activeFocusItem; up; up = up.parent) {
            if (up === T.Overlay.overlay || up === top)
                return
        }
        top.forceActiveFocus(Qt.OtherFocusReason)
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
