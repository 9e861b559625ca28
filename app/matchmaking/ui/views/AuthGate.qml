// The shell's body: the splash until the sign-in state is known, then the
// sign-in screen while nobody is signed in, else the crew board. Each switch
// builds the view anew.
import QtQuick
import Veltrakin.Matchmaking

Item {
    id: authGate
    objectName: "authGate"

    readonly property AuthGateModel model: AuthGateModel {}

    Loader {
        id: content
        anchors.fill: parent

        readonly property string choice: authGate.model.choice

        function show() {
            if (choice === "signIn")
                setSource("LoginScreen.qml", { gate: authGate.model })
            else
                sourceComponent = choice === "splash" ? splash : child
        }

        onChoiceChanged: show()
        Component.onCompleted: show()
    }

    Component {
        id: splash
        AuthSplash {}
    }
    Component {
        id: child
        Item {
            objectName: "signedInChild"
            CrewScreen {
                anchors.fill: parent
            }
        }
    }
}
