// The palette picker: a swatch per palette in that palette's accent, ringed
// in its borderHi; the names and the tick in the current palette's colours.
import QtQuick
import Veltrakin.App
import Veltrakin.Controls

BottomSheet {
    id: sheet
    objectName: "palettePicker"

    property var snapshot: ({ title: "", rows: [] })

    function show() {
        snapshot = Shell.palettePicker()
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
            showSwatch: true
            swatchFill: modelData.swatch
            swatchRing: modelData.ring
            onClicked: {
                Shell.pickPalette(modelData.key)
                sheet.close()
            }
        }
    }
    Item { width: 1; height: 8 }
}
