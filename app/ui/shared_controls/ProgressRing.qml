// An indeterminate progress ring: a quarter arc turning once a second. It
// stands in place of a button's label or glyph while that button's work runs.
import QtQuick
import QtQuick.Shapes

Item {
    id: ring

    property real size: 18
    property real stroke: 2
    property color color: "white"

    implicitWidth: size
    implicitHeight: size

    Shape {
        anchors.fill: parent
        // On the loop's timer, a frame per display refresh (an animator,
        // with the software renderer, asked for about three).
        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            // Endless, so only while the window is on screen.
            running: ring.visible && ring.Window.visibility !== Window.Hidden
                     && ring.Window.visibility !== Window.Minimized
        }
        ShapePath {
            strokeColor: ring.color
            strokeWidth: ring.stroke
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: ring.size / 2
                centerY: ring.size / 2
                radiusX: (ring.size - ring.stroke) / 2
                radiusY: (ring.size - ring.stroke) / 2
                startAngle: -90
                sweepAngle: 270
            }
        }
    }
}
