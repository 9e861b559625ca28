import QtQuick
import QtQuick.Controls

// The bare window holding a screen of the program's kind, as a plain Qt
// Quick program would draw it: an app bar with a title, a heading, a line of
// text, two buttons and two links, in the program's colours and size.
ApplicationWindow {
    width: 1280
    height: 800
    visible: false
    title: "Veltrakin"
    color: "#0a0704"

    header: ToolBar {
        height: 56
        background: Rectangle {
            color: "#16100a"
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            text: "VELTRAKIN"
            color: "#f0e4d0"
            font.pixelSize: 22
            font.bold: true
        }
    }

    Column {
        y: 32
        width: 420
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16

        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Find your Star Citizen crew"
            color: "#f0e4d0"
            font.pixelSize: 24
            font.bold: true
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Raise a beacon, answer an SOS, play together. In 30 seconds, no chat digging."
            color: "#a89a86"
            font.pixelSize: 15
        }
        Button {
            width: parent.width
            height: 48
            text: "Continue with Google"
            palette.button: "white"
            palette.buttonText: "black"
        }
        Button {
            anchors.horizontalCenter: parent.horizontalCenter
            flat: true
            text: "Use an email"
            palette.buttonText: "#ff6920"
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 24
            Label {
                text: "<a href=\"https://example.invalid/terms\">Terms</a>"
                linkColor: "#ff6920"
                font.pixelSize: 13
            }
            Label {
                text: "<a href=\"https://example.invalid/privacy\">Privacy</a>"
                linkColor: "#ff6920"
                font.pixelSize: 13
            }
        }
    }
}
