// A check mark, 24 by 24.
import QtQuick
import QtQuick.Shapes

Item {
    id: icon
    property color color: "white"

    implicitWidth: 24
    implicitHeight: 24

    Shape {
        anchors.fill: parent
        antialiasing: true
        ShapePath {
            strokeColor: icon.color
            strokeWidth: 2.4
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 5
            startY: 12.5
            PathLine { x: 9.5; y: 17 }
            PathLine { x: 19; y: 7 }
        }
    }
}
