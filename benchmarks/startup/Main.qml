import QtQuick
import QtQuick.Controls

// The program's first window without the program: its title, size and
// background colour. The program shows it (at once, or after its first
// frame).
ApplicationWindow {
    width: 1280
    height: 800
    visible: false
    title: "Veltrakin"
    color: "#0a0704"
}
