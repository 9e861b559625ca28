// A form's small label above its control, in the muted colour; the use site
// gives the text already in capitals.
import QtQuick
import Veltrakin.App

Text {
    color: Theme.textMuted
    font.pixelSize: 11
    font.weight: Font.DemiBold
    font.letterSpacing: 0.8
    elide: Text.ElideRight
}
