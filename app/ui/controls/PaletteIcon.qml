// An outlined painter's palette, 24 by 24.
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
            strokeWidth: 1.8
            fillColor: "transparent"
            PathAngleArc { centerX: 12; centerY: 12; radiusX: 9; radiusY: 9; startAngle: 0; sweepAngle: 360 }
        }
        ShapePath {
            strokeColor: icon.color
            strokeWidth: 1.6
            fillColor: "transparent"
            PathAngleArc { centerX: 14.5; centerY: 16; radiusX: 2; radiusY: 2; startAngle: 0; sweepAngle: 360 }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: icon.color
            PathAngleArc { centerX: 7.5; centerY: 11.5; radiusX: 1.5; radiusY: 1.5; startAngle: 0; sweepAngle: 360 }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: icon.color
            PathAngleArc { centerX: 9.5; centerY: 7.5; radiusX: 1.5; radiusY: 1.5; startAngle: 0; sweepAngle: 360 }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: icon.color
            PathAngleArc { centerX: 14.5; centerY: 7.5; radiusX: 1.5; radiusY: 1.5; startAngle: 0; sweepAngle: 360 }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: icon.color
            PathAngleArc { centerX: 16.5; centerY: 11.5; radiusX: 1.5; radiusY: 1.5; startAngle: 0; sweepAngle: 360 }
        }
    }
}
