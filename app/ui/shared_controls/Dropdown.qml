// A dropdown of [{value, label}] entries showing the entry whose value is
// `value`; picking an entry reports its value through chosen(). Each entry of
// the open list is named by the dropdown's name, "_" and its value.
import QtQuick
import QtQuick.Templates as T
import Veltrakin.App

T.ComboBox {
    id: box

    property string value

    signal chosen(string value)

    implicitWidth: 240
    implicitHeight: 44
    leftPadding: 12
    rightPadding: 36
    textRole: "label"
    valueRole: "value"
    currentIndex: indexOfValue(value)
    Accessible.name: displayText

    onActivated: index => box.chosen(box.valueAt(index))

    background: Rectangle {
        radius: Theme.inputBorderRadius
        color: Theme.inputFill
        border.width: box.activeFocus || box.popup.visible ? 2 : Theme.inputBorderWidth
        border.color: box.activeFocus || box.popup.visible ? Theme.inputFocusedBorderColor
                                                            : Theme.inputEnabledBorderColor
    }
    contentItem: Text {
        objectName: box.objectName + "Text"
        text: box.displayText
        color: Theme.textPrimary
        font.pixelSize: 15
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    indicator: Icon {
        x: box.width - width - 8
        y: (box.height - height) / 2
        name: "arrow_drop_down"
        color: Theme.textMuted
        size: 24
    }

    delegate: T.ItemDelegate {
        id: entry
        required property int index
        required property var modelData

        objectName: ListView.view.objectName + "_" + modelData.value
        width: ListView.view.width
        implicitHeight: 40
        leftPadding: 12
        highlighted: ListView.isCurrentItem
        contentItem: Text {
            text: entry.modelData.label
            color: Theme.textPrimary
            font.pixelSize: 15
            font.weight: entry.modelData.value === entry.ListView.view.selectedValue ? Font.DemiBold
                                                                                     : Font.Normal
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: entry.highlighted || entry.pressed ? Theme.surfaceAlt : "transparent"
        }
    }

    popup: T.Popup {
        y: box.height + 4
        width: box.width
        implicitHeight: Math.min(contentItem.implicitHeight, 320) + 8
        padding: 4
        contentItem: ListView {
            // The entries read their names and the chosen one from here.
            objectName: box.objectName
            property string selectedValue: box.value
            clip: true
            implicitHeight: contentHeight
            model: box.popup.visible ? box.delegateModel : null
            currentIndex: box.highlightedIndex
        }
        background: Rectangle {
            radius: 8
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
        }
    }
}
