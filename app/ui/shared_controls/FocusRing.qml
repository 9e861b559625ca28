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
    // How far outside the shape it frames the ring stands.
    property real gap: 3

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -gap
    z: 100
    visible: ring.control !== null && ring.control.visualFocus
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    radius: 10 + gap
}
