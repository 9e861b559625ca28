// A symbol by name in a square of `size` pixels: a glyph of the symbol font,
// outlined or filled, or Discord's logo for the name "discord".
import QtQuick
import QtQuick.Shapes
import Veltrakin.App

Item {
    id: icon

    property string name
    property real size: 24
    property color color: Theme.textPrimary
    property bool filled: false
    readonly property bool logo: name === "discord"

    implicitWidth: size
    implicitHeight: size

    Text {
        anchors.centerIn: parent
        visible: !icon.logo
        text: visible ? Symbols.glyph(icon.name) : ""
        color: icon.color
        font.family: icon.filled ? Symbols.filledFamily : Symbols.family
        font.pixelSize: icon.size
    }
    Shape {
        visible: icon.logo
        width: 24
        height: 24
        scale: icon.size / 24
        transformOrigin: Item.TopLeft
        antialiasing: true
        ShapePath {
            fillColor: icon.color
            strokeColor: "transparent"
            strokeWidth: 0
            fillRule: ShapePath.WindingFill
            PathSvg { path: icon.logo ? Symbols.discordPath : "" }
        }
    }
}
