// The place of a bottom ad banner. No advertisement shows on this platform:
// it shows its child alone, unchanged, filling it.
import QtQuick

Item {
    id: adShell
    objectName: "adShell"
    default property alias child: content.data

    Item {
        id: content
        anchors.fill: parent
    }
}
