// The error-detail dialog: the text in full, in the data style, selectable
// and read-only inside a scrolling area; "Copy" puts it on the clipboard and
// then closes the dialog, "Close" closes it.
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

DialogLayout {
    id: dialog
    objectName: "errorDetailDialog"

    property double layerId: 0

    title: detail.title

    ErrorDetailDialogModel {
        id: detail
        layerId: dialog.layerId
    }

    Flickable {
        objectName: "errorDetailScroll"
        width: parent.width
        height: Math.min(contentHeight, 320)
        contentWidth: width
        contentHeight: detailText.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        TextEdit {
            id: detailText
            objectName: "errorDetailText"
            width: parent.width
            text: detail.detail
            readOnly: true
            selectByMouse: true
            persistentSelection: true
            wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
            color: Theme.textPrimary
            selectionColor: Theme.accentDim
            selectedTextColor: Theme.textPrimary
            font: Theme.dataFont(12)
        }
    }

    actions: [
        TextAction {
            objectName: "errorDetailCopy"
            label: detail.copyLabel
            onClicked: detail.copy()
        },
        FilledAction {
            objectName: "errorDetailClose"
            label: detail.closeLabel
            onClicked: detail.close()
        }
    ]
}
