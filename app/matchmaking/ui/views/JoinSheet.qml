// The join sheet: the join starts as it opens; it shows connecting, the
// failure with Retry, or the outcome: a ready channel with "Open Discord",
// a request sent, or a full beacon, each of the last two with "Close".
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

Column {
    id: sheet
    objectName: "joinSheet"

    property double layerId: 0

    width: parent ? parent.width : 480
    bottomPadding: 24

    JoinSheetModel {
        id: join
        layerId: sheet.layerId
    }

    SheetTitle {
        objectName: "joinTitle"
        text: join.title
    }

    // Connecting.
    Row {
        objectName: "joinConnecting"
        x: 16
        spacing: 12
        visible: join.display === "connecting"
        ProgressRing {
            anchors.verticalCenter: parent.verticalCenter
            size: 18
            color: Theme.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: join.message
            color: Theme.textMuted
            font.pixelSize: 15
        }
    }

    // Failure.
    Column {
        objectName: "joinFailure"
        x: 16
        width: parent.width - 32
        spacing: 16
        visible: join.display === "failure"
        Text {
            objectName: "joinFailureText"
            width: parent.width
            text: join.message
            color: Theme.danger
            font.pixelSize: 15
            wrapMode: Text.WordWrap
        }
        FilledAction {
            objectName: "joinRetry"
            symbol: "refresh"
            label: join.button
            onClicked: join.retry()
        }
    }

    // The outcome.
    Column {
        objectName: "joinOutcome"
        x: 16
        width: parent.width - 32
        spacing: 12
        visible: join.display === "channelReady" || join.display === "requestSent"
                 || join.display === "full"
        Row {
            spacing: 10
            Icon {
                objectName: "joinSymbol"
                anchors.verticalCenter: parent.verticalCenter
                name: join.display === "channelReady" ? "check_circle"
                                                      : join.display === "requestSent" ? "hourglass_empty"
                                                                                       : "block"
                color: join.display === "channelReady" ? Theme.accent : Theme.warn
                size: 26
            }
            Text {
                objectName: "joinHeading"
                anchors.verticalCenter: parent.verticalCenter
                text: join.heading
                color: Theme.textPrimary
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
        }
        Text {
            objectName: "joinMessage"
            width: parent.width
            text: join.message
            color: Theme.textMuted
            font.pixelSize: 15
            wrapMode: Text.WordWrap
        }
        FilledAction {
            objectName: "joinOpenDiscord"
            visible: join.display === "channelReady"
            enabled: join.buttonEnabled
            symbol: "discord"
            label: join.button
            onClicked: join.openChannel()
        }
        TextAction {
            objectName: "joinClose"
            anchors.right: parent.right
            visible: join.display === "requestSent" || join.display === "full"
            label: join.button
            onClicked: join.close()
        }
    }
}
