// A globe with meridian and parallels, 24 by 24.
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
            strokeWidth: 1.6
            fillColor: "transparent"
            PathAngleArc { centerX: 12; centerY: 12; radiusX: 9; radiusY: 9; startAngle: 0; sweepAngle: 360 }
        }
        ShapePath {
            strokeColor: icon.color
            strokeWidth: 1.6
            fillColor: "transparent"
            PathAngleArc { centerX: 12; centerY: 12; radiusX: 3.8; radiusY: 9; startAngle: 0; sweepAngle: 360 }
        }
        ShapePath {
            strokeColor: icon.color
            strokeWidth: 1.6
            fillColor: "transparent"
            startX: 3; startY: 12
            PathLine { x: 21; y: 12 }
            PathMove { x: 4.6; y: 7.5 }
            PathLine { x: 19.4; y: 7.5 }
            PathMove { x: 4.6; y: 16.5 }
            PathLine { x: 19.4; y: 16.5 }
        }
    }
}
