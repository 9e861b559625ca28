import QtQuick
import QtQuick.Shapes

// The program's window without the program: its title, size and colours,
// nine cards in a column as the board shows them, three of them urgent with a
// symbol pulsing as the urgent card's does ("pulse"), or none pulsing
// ("still"), or over the cards one progress ring of the sign-in button's size
// turning as the program's does ("ring"). The ring turns with an animation
// of the loop's thread, paced at the display's rate like the pulse: an
// animator would turn it on the render thread, where on a screen whose swap
// does not wait (Xvfb) it draws as many frames as it can.
Window {
    id: window

    property string mode: "pulse"

    width: 1280
    height: 800
    visible: true
    title: "Veltrakin"
    color: "#0a0704"

    Column {
        x: 12
        y: 325
        spacing: 10
        Repeater {
            // Each card's pulse: the first three's in "pulse" mode.
            model: window.mode === "pulse"
                   ? [true, true, true, false, false, false, false, false, false]
                   : [false, false, false, false, false, false, false, false, false]
            Rectangle {
                id: card
                required property int index
                required property bool modelData
                readonly property bool urgent: index < 3
                width: 396
                height: 95
                radius: 12
                color: "#16100a"
                border.color: urgent ? "#ef4444" : "#3a2a1a"
                Rectangle {
                    x: 12
                    y: 12
                    width: 44
                    height: 44
                    radius: 8
                    color: "#221810"
                    Rectangle {
                        width: 3
                        height: parent.height
                        color: "#ef4444"
                    }
                    Text {
                        anchors.centerIn: parent
                        text: "\u2731"
                        color: "#ef4444"
                        font.pixelSize: 22
                        SequentialAnimation on opacity {
                            running: card.modelData
                            loops: Animation.Infinite
                            NumberAnimation { to: 0.45; duration: 900; easing.type: Easing.InOutQuad }
                            NumberAnimation { to: 1.0; duration: 900; easing.type: Easing.InOutQuad }
                        }
                    }
                }
                Text {
                    x: 68
                    y: 14
                    text: "Beacon " + (card.index + 1)
                    color: "#f0e4d0"
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                Text {
                    x: 68
                    y: 42
                    text: "2 spots total \u00b7 en \u00b7 Stanton \u00b7 8 min ago"
                    color: "#9a8060"
                    font.pixelSize: 12
                }
            }
        }
    }

    Item {
        visible: window.mode === "ring"
        x: 450
        y: 232
        width: 18
        height: 18
        Shape {
            anchors.fill: parent
            RotationAnimation on rotation {
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
                running: window.mode === "ring"
            }
            ShapePath {
                strokeColor: "black"
                strokeWidth: 2
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: 9
                    centerY: 9
                    radiusX: 8
                    radiusY: 8
                    startAngle: -90
                    sweepAngle: 270
                }
            }
        }
    }
}
