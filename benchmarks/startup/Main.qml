import QtQuick
import QtQuick.Controls

// The program's first window without the program: its title, size and
// background colour.
ApplicationWindow {
    width: 1280
    height: 800
    visible: true
    title: "Veltrakin"
    color: "#0a0704"
}
