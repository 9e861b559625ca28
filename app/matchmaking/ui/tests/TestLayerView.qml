// A stand-in for a page, sheet or dialog view: a block of colour named by its
// entry, with a counter that shows whether the view was rebuilt.
import QtQuick

Rectangle {
    property double layerId: 0
    property int presses: 0

    objectName: "testView_" + layerId
    implicitWidth: 320
    implicitHeight: 160
    width: parent ? parent.width : implicitWidth
    height: implicitHeight
    color: "#3060a0"
}
