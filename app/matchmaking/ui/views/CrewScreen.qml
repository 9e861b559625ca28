// The crew board: above 1000 px of body width the board column beside the
// detail pane, which Escape empties; below it the board column alone.
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking

Rectangle {
    id: screen
    objectName: "crewScreen"
    color: Theme.background

    CrewBoardModel {
        id: crewBoard
        bodyWidth: screen.width
    }

    Loader {
        anchors.fill: parent
        sourceComponent: crewBoard.wide ? wideLayout : narrowLayout
    }

    Component {
        id: narrowLayout
        BoardColumn {
            board: crewBoard
        }
    }

    Component {
        id: wideLayout
        FocusScope {
            id: twoPanes
            objectName: "boardTwoPanes"
            focus: true
            Component.onCompleted: forceActiveFocus()
            Keys.onEscapePressed: crewBoard.clearSelection()

            BoardColumn {
                id: column
                width: 420
                height: parent.height
                board: crewBoard
            }
            Rectangle {
                x: column.width
                width: 1
                height: parent.height
                color: Theme.border
            }
            BoardDetailPane {
                x: column.width + 1
                width: parent.width - x
                height: parent.height
                board: crewBoard
            }
        }
    }
}
