// The product name in two colours: "VELT" in textPrimary, "RAKIN" in the
// accent. One line; an overflow ends in an ellipsis.
import QtQuick
import Veltrakin.App

Text {
    objectName: "brandWordmark"
    textFormat: Text.StyledText
    text: "VELT<font color=\"" + Theme.accent + "\">RAKIN</font>"
    color: Theme.textPrimary
    font: Theme.wordmarkFont
    maximumLineCount: 1
    wrapMode: Text.NoWrap
    elide: Text.ElideRight
    verticalAlignment: Text.AlignVCenter
    Accessible.name: "VELTRAKIN"
}
