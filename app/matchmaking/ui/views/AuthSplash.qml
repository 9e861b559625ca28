// The wordmark and a small progress ring, centred, while the sign-in state
// is not yet known.
import QtQuick
import Veltrakin.App
import Veltrakin.Controls

Rectangle {
    objectName: "authSplash"
    color: Theme.background

    Column {
        anchors.centerIn: parent
        spacing: 24

        BrandWordmark {
            anchors.horizontalCenter: parent.horizontalCenter
        }
        ProgressRing {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 28
            color: Theme.accent
        }
    }
}
