// The one mark of the keyboard focus: a ring in the accent colour just
// outside the control's shape, shown while the control has the focus from
// the keyboard (Tab, Shift+Tab, a field handing it on), not after a click.
// PressButton places one around its background; other controls place it as
// their child.
import QtQuick
import QtQuick.Templates as T
import Veltrakin.App

Rectangle {
    id: ring

    // The control whose focus it shows.
    property T.Control control: parent as T.Control
    // The item whose shape it rings: its parent, or a child of its parent
    // (a button's background). A ring inside a background would take the
    // background's opacity, which is nil on a flat button at rest.
    property Item frame: parent
    // How far outside that shape the ring stands.
    property real gap: 4

    readonly property bool frameIsParent: frame === parent

    objectName: "focusRing"
    x: (frameIsParent || !frame ? 0 : frame.x) - gap
    y: (frameIsParent || !frame ? 0 : frame.y) - gap
    width: (frame ? frame.width : 0) + 2 * gap
    height: (frame ? frame.height : 0) + 2 * gap
    z: 100
    visible: ring.control !== null && ring.control.visualFocus
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    radius: 10 + gap
}
