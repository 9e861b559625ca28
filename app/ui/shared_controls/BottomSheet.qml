// A modal sheet rising from the bottom edge, sized to its content, on the
// surface colour. Dismissed by dragging it down, by a tap outside it and by
// Escape. Its children stack in a column.
import QtQuick
import Veltrakin.App
import QtQuick.Templates as T

T.Popup {
    id: sheet

    property real dragOffset: 0

    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    padding: 0
    // Templates carry no implicit size: the sheet is as tall as its content.
    implicitHeight: contentHeight + topPadding + bottomPadding
    height: implicitHeight
    width: parent ? Math.min(parent.width, 640) : 0
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height + dragOffset : 0

    onAboutToShow: dragOffset = 0

    T.Overlay.modal: Rectangle {
        color: "#8A000000"
    }

    background: Item {
        clip: true
        Rectangle {
            width: parent.width
            height: parent.height + radius
            radius: 28
            color: Theme.surface
        }
    }

    // The sheet's children go into this column.
    contentItem: Column {
        width: sheet.width

        DragHandler {
            target: null
            xAxis.enabled: false
            onActiveTranslationChanged: sheet.dragOffset = Math.max(0, activeTranslation.y)
            onActiveChanged: {
                if (active)
                    return
                if (sheet.dragOffset > sheet.height / 3)
                    sheet.close()
                else
                    sheet.dragOffset = 0
            }
        }
    }
}
