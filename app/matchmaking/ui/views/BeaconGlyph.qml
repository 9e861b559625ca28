// A beacon's symbol: a character, or the shield and the lorry, which the
// fonts lack, drawn as shapes.
import QtQuick
import QtQuick.Shapes

Item {
    id: glyph

    property string symbol
    property color color: "white"
    property real size: 22

    implicitWidth: size
    implicitHeight: size

    Text {
        anchors.centerIn: parent
        visible: glyph.symbol !== "shield" && glyph.symbol !== "lorry"
        text: visible ? glyph.symbol : ""
        color: glyph.color
        font.pixelSize: glyph.size
    }
    Shape {
        anchors.fill: parent
        visible: glyph.symbol === "shield"
        antialiasing: true
        ShapePath {
            fillColor: glyph.color
            strokeColor: "transparent"
            startX: glyph.size * 0.5; startY: glyph.size * 0.06
            PathLine { x: glyph.size * 0.88; y: glyph.size * 0.2 }
            PathQuad { x: glyph.size * 0.5; y: glyph.size * 0.96; controlX: glyph.size * 0.88; controlY: glyph.size * 0.72 }
            PathQuad { x: glyph.size * 0.12; y: glyph.size * 0.2; controlX: glyph.size * 0.12; controlY: glyph.size * 0.72 }
            PathLine { x: glyph.size * 0.5; y: glyph.size * 0.06 }
        }
    }
    Item {
        anchors.fill: parent
        visible: glyph.symbol === "lorry"
        Rectangle {
            x: glyph.size * 0.04; y: glyph.size * 0.22
            width: glyph.size * 0.58; height: glyph.size * 0.46
            radius: 1
            color: glyph.color
        }
        Rectangle {
            x: glyph.size * 0.64; y: glyph.size * 0.36
            width: glyph.size * 0.32; height: glyph.size * 0.32
            radius: glyph.size * 0.08
            color: glyph.color
        }
        Rectangle {
            x: glyph.size * 0.1; y: glyph.size * 0.64
            width: glyph.size * 0.24; height: width
            radius: width / 2
            color: glyph.color
        }
        Rectangle {
            x: glyph.size * 0.64; y: glyph.size * 0.64
            width: glyph.size * 0.24; height: width
            radius: width / 2
            color: glyph.color
        }
    }
}
