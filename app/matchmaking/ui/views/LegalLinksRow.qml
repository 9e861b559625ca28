// The privacy-policy and legal-notice links with a middle dot between them,
// centred, wrapping when the width is short.
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

Item {
    id: row
    objectName: "legalLinks"

    width: parent ? parent.width : implicitWidth
    implicitWidth: privacy.implicitWidth + dot.implicitWidth + legal.implicitWidth + 2 * flow.spacing
    implicitHeight: flow.implicitHeight

    LegalLinksModel { id: links }

    Flow {
        id: flow
        width: Math.min(row.width, row.implicitWidth)
        x: (row.width - width) / 2
        spacing: 2

        TextAction {
            id: privacy
            objectName: "privacyLink"
            implicitHeight: 28
            label: links.privacyLabel
            labelColor: Theme.textFaint
            labelSize: 12
            onClicked: links.openPrivacy()
        }
        Text {
            id: dot
            height: 28
            text: "\u00B7"
            color: Theme.textFaint
            font.pixelSize: 12
            verticalAlignment: Text.AlignVCenter
        }
        TextAction {
            id: legal
            objectName: "legalNoticeLink"
            implicitHeight: 28
            label: links.legalLabel
            labelColor: Theme.textFaint
            labelSize: 12
            onClicked: links.openLegal()
        }
    }
}
