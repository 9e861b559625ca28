// A text field with its label, a hint line under it (or the error line, in
// danger red, while there is an error), hidden text for passwords and a
// disabled state. Return moves focus to the next field ("next") or submits
// ("done"), as the use site says. Optionally a placeholder inside the empty
// field, a suffix at its trailing end, several lines (Return then starts a
// new line; a longer text scrolls inside the box), and a small control beside its end (a visibility toggle) that
// stays usable while the input is disabled. `edited` tells each change the
// person made, not those of a binding. The field never writes `text`: the use
// site binds it to its form and answers `edited` by updating the form, and
// the input always shows `text`, also when the form keeps or changes the value
// it was told. The label stays muted, also while its input has the focus.
import QtQuick
import QtQuick.Templates as T
import Veltrakin.App

Column {
    id: field

    property string label
    property string hint
    property string error
    property string placeholder
    property string suffix
    property int lines: 1
    property bool hidden: false
    // The most characters (UTF-16 code units) the person can type or paste.
    property int maximumLength: 32767
    property string returnAction: "next"  // "next" or "done"
    // Owned by the use site; the input follows it.
    property string text
    property alias input: input
    property alias inputMethodHints: input.inputMethodHints
    property font labelFont: Qt.font({ pixelSize: 12 })
    property alias trailing: trailingSlot.data
    // False disables the input alone; the trailing control stays usable.
    property bool inputEnabled: true

    signal submitted
    // Typed by the person (not set by the use site).
    signal edited(string text)

    spacing: 4

    Text {
        objectName: field.objectName + "Label"
        width: parent.width
        visible: text !== ""
        text: field.label
        color: Theme.textMuted
        font: field.labelFont
    }
    Item {
        visible: field.lines <= 1
        width: parent.width
        height: input.height

        T.TextField {
            id: input
            objectName: field.objectName + "Input"
            width: parent.width
            implicitHeight: 44
            leftPadding: 12
            rightPadding: suffixLabel.visible ? suffixLabel.width + 20
                                              : trailingSlot.children.length > 0 ? trailingSlot.width + 4
                                                                                 : 12
            enabled: field.enabled && field.inputEnabled
            echoMode: field.hidden ? TextInput.Password : TextInput.Normal
            maximumLength: field.maximumLength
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
            onTextEdited: {
                field.edited(text)
                field.showText()
            }
            Keys.onReturnPressed: field.returnKey()
            Keys.onEnterPressed: field.returnKey()

            Text {
                objectName: field.objectName + "Placeholder"
                anchors.fill: parent
                anchors.leftMargin: input.leftPadding
                anchors.rightMargin: input.rightPadding
                visible: input.text === "" && field.placeholder !== ""
                text: field.placeholder
                color: Theme.textFaint
                font: input.font
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
            Text {
                id: suffixLabel
                objectName: field.objectName + "Suffix"
                visible: field.suffix !== ""
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: field.suffix
                color: Theme.textMuted
                font.pixelSize: 14
            }
        }
        Row {
            id: trailingSlot
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    // Several lines: a box of that many lines whose text scrolls inside it,
    // following the cursor; nothing is drawn outside the box.
    Item {
        id: areaBox
        visible: field.lines > 1
        width: parent.width
        height: field.lines * Math.ceil(fontMetrics.lineSpacing) + 24

        Rectangle {
            anchors.fill: parent
            radius: Theme.inputBorderRadius
            color: Theme.inputFill
            opacity: area.enabled ? 1 : 0.5
            border.width: area.activeFocus ? 2 : Theme.inputBorderWidth
            border.color: field.error !== "" ? Theme.danger
                                             : area.activeFocus ? Theme.inputFocusedBorderColor
                                                                : Theme.inputEnabledBorderColor
        }
        Flickable {
            id: areaView
            anchors.fill: parent
            anchors.margins: 2
            contentWidth: width
            contentHeight: area.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height

            // Keeps the cursor's line inside the box.
            function ensureVisible(r) {
                if (contentY > r.y)
                    contentY = r.y
                else if (contentY + height < r.y + r.height)
                    contentY = r.y + r.height - height
            }

            T.TextArea {
                id: area
                objectName: field.objectName + "Input"
                width: areaView.width
                height: Math.max(implicitHeight, areaView.height)
                implicitHeight: contentHeight + topPadding + bottomPadding
                padding: 10
                enabled: field.enabled && field.inputEnabled
                wrapMode: TextEdit.Wrap
                color: Theme.textPrimary
                selectionColor: Theme.accentDim
                selectedTextColor: Theme.textPrimary
                font.pixelSize: 15
                selectByMouse: true
                Accessible.name: field.label
                // Tab and Shift+Tab leave the field, as they leave a one-line one.
                Keys.onTabPressed: area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onBacktabPressed: area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                onTextChanged: {
                    if (length > field.maximumLength) {
                        // What was typed or pasted past the limit goes; the
                        // cursor stays where it was.
                        const excess = length - field.maximumLength
                        if (cursorPosition >= excess)
                            remove(cursorPosition - excess, cursorPosition)
                        else
                            remove(field.maximumLength, length)
                        return
                    }
                    if (text !== field.text) {
                        field.edited(text)
                        field.showText()
                    }
                }
                onCursorRectangleChanged: areaView.ensureVisible(
                    Qt.rect(cursorRectangle.x, cursorRectangle.y - topPadding,
                            cursorRectangle.width, cursorRectangle.height + topPadding + bottomPadding))

                FontMetrics {
                    id: fontMetrics
                    font: area.font
                }
                Text {
                    objectName: field.objectName + "Placeholder"
                    x: area.leftPadding
                    y: area.topPadding
                    width: area.width - area.leftPadding - area.rightPadding
                    visible: area.text === "" && field.placeholder !== ""
                    text: field.placeholder
                    color: Theme.textFaint
                    font: area.font
                    wrapMode: Text.WordWrap
                }
            }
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

    onTextChanged: showText()
    Component.onCompleted: showText()

    // Puts `text` into the inputs, unless one already shows it (so the
    // cursor stays where the person left it).
    function showText() {
        if (input.text !== field.text)
            input.text = field.text
        if (area.text !== field.text)
            area.text = field.text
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
