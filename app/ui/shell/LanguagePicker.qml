// The language picker. Its texts and tick are those of the moment it opened.
import QtQuick
import Veltrakin.App
import Veltrakin.Controls

BottomSheet {
    id: sheet
    objectName: "languagePicker"

    property var snapshot: ({ title: "", rows: [] })

    function show() {
        snapshot = Shell.languagePicker()
        open()
    }

    SheetTitle { text: sheet.snapshot.title }
    Repeater {
        model: sheet.snapshot.rows
        TickRow {
            required property var modelData
            objectName: modelData.name
            label: modelData.label
            ticked: modelData.ticked
            onClicked: {
                Shell.pickLanguage(modelData.code)
                sheet.close()
            }
        }
    }
    Item { width: 1; height: 8 }
}
