// The language picker. Its texts and tick are those of the moment it opened.
import QtQuick
import "controls"

BottomSheet {
    id: sheet
    objectName: "languagePicker"

    property var snapshot: ({ title: "", rows: [] })

    function show() {
        snapshot = shell.languagePicker()
        open()
    }

    SheetTitle { text: sheet.snapshot.title }
    Repeater {
        model: sheet.snapshot.rows
        TickRow {
            objectName: modelData.name
            label: modelData.label
            ticked: modelData.ticked
            onClicked: {
                shell.pickLanguage(modelData.code)
                sheet.close()
            }
        }
    }
    Item { width: 1; height: 8 }
}
