// The product name in two colours: "VELT" in textPrimary, "RAKIN" in the
// accent. One line; an overflow ends in an ellipsis.
import QtQuick

Text {
    objectName: "brandWordmark"
    textFormat: Text.StyledText
    text: "VELT<font color=\"" + theme.accent + "\">RAKIN</font>"
    color: theme.textPrimary
    font: theme.wordmarkFont
    maximumLineCount: 1
    wrapMode: Text.NoWrap
    elide: Text.ElideRight
    verticalAlignment: Text.AlignVCenter
    Accessible.name: "VELTRAKIN"
}
