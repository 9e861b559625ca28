import QtQuick
import QtQuick.Controls

// The program's first window without the program and without content: its
// title, size and background colour.
ApplicationWindow {
    width: 1280
    height: 800
    visible: false
    title: "Veltrakin"
    color: "#0a0704"
}
