// A one-line text field with its label, a hint line under it (or the error
// line, in danger red, while there is an error), hidden text for passwords
// and a disabled state. Return moves focus to the next field ("next") or
// submits ("done"), as the use site says. `edited` tells each change the
// person made (not those of a binding); `trailing` holds a small control at
// the field's end (a visibility toggle).
import QtQuick
import QtQuick.Templates as T
import Veltrakin.App

Column {
    id: field

    property string label
    property string hint
    property string error
    property bool hidden: false
    property string returnAction: "next"  // "next" or "done"
    property alias text: input.text
    property alias input: input
    property alias inputMethodHints: input.inputMethodHints
    property font labelFont: Qt.font({ pixelSize: 12 })
    property alias trailing: trailingSlot.data
    // False disables the input alone; the trailing control stays usable.
    property bool inputEnabled: true

    signal submitted
    signal edited(string text)

    spacing: 4

    Text {
        width: parent.width
        text: field.label
        color: input.activeFocus ? Theme.accent : Theme.textMuted
        font: field.labelFont
    }
    // The trailing control sits beside the input, not in it: it stays usable
    // while the input is disabled.
    Item {
        width: parent.width
        height: input.height

        T.TextField {
            id: input
            objectName: field.objectName + "Input"
            width: parent.width
            implicitHeight: 44
            leftPadding: 12
            rightPadding: trailingSlot.children.length > 0 ? trailingSlot.width + 4 : 12
            enabled: field.enabled && field.inputEnabled
            echoMode: field.hidden ? TextInput.Password : TextInput.Normal
            color: Theme.textPrimary
            selectionColor: Theme.accentDim
            selectedTextColor: Theme.textPrimary
            font.pixelSize: 15
            verticalAlignment: TextInput.AlignVCenter
            selectByMouse: true
            Accessible.name: field.label
            background: Rectangle {
                radius: Theme.inputBorderRadius
                color: Theme.inputFill
                opacity: input.enabled ? 1 : 0.5
                border.width: input.activeFocus ? 2 : Theme.inputBorderWidth
                border.color: field.error !== "" ? Theme.danger
                                                 : input.activeFocus ? Theme.inputFocusedBorderColor
                                                                     : Theme.inputEnabledBorderColor
            }
            Keys.onReturnPressed: field.returnKey()
            Keys.onEnterPressed: field.returnKey()
            onTextEdited: field.edited(text)
        }
        Row {
            id: trailingSlot
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    Text {
        objectName: field.objectName + "Error"
        width: parent.width
        visible: field.error !== "" || field.hint !== ""
        text: field.error !== "" ? field.error : field.hint
        color: field.error !== "" ? Theme.danger : Theme.textFaint
        font.pixelSize: 12
        wrapMode: Text.WordWrap
    }

    function returnKey() {
        if (returnAction === "done") {
            submitted()
        } else {
            const next = input.nextItemInFocusChain(true)
            if (next)
                next.forceActiveFocus(Qt.TabFocusReason)
        }
    }
}
