// The palette picker: a swatch per palette in that palette's accent, ringed
// in its borderHi; the names and the tick in the current palette's colours.
import QtQuick
import "controls"

BottomSheet {
    id: sheet
    objectName: "palettePicker"

    property var snapshot: ({ title: "", rows: [] })

    function show() {
        snapshot = shell.palettePicker()
        open()
    }

    SheetTitle { text: sheet.snapshot.title }
    Repeater {
        model: sheet.snapshot.rows
        TickRow {
            objectName: modelData.name
            label: modelData.label
            ticked: modelData.ticked
            showSwatch: true
            swatchFill: modelData.swatch
            swatchRing: modelData.ring
            onClicked: {
                shell.pickPalette(modelData.key)
                sheet.close()
            }
        }
    }
    Item { width: 1; height: 8 }
}
