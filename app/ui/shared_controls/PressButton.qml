// A button the keyboard can use: Tab gives it the focus, which the shared
// focus ring shows around the button's background, and Return or Enter
// presses it as Space does, once per press: a held key's repeats press
// nothing. Every button of the screens is one of these or a shared button
// built on it.
import QtQuick
import QtQuick.Templates as T

T.AbstractButton {
    id: button

    // The corner radius of the shape the ring follows (the background's).
    property real focusRadius: 10
    // How far outside that shape the ring stands; negative draws it inside.
    property real focusGap: 4

    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: event => {
        if (!event.isAutoRepeat)
            button.clicked()
    }
    Keys.onEnterPressed: event => {
        if (!event.isAutoRepeat)
            button.clicked()
    }

    FocusRing {
        control: button
        frame: button.background ? button.background : button
        gap: button.focusGap
        radius: Math.max(0, button.focusRadius + gap)
    }
}
