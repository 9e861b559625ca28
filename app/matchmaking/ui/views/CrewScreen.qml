// The crew board: above 1000 px of body width the 420 px board column beside
// the detail pane, which Escape empties; below it the board column alone.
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
        // The two panes take the focus when they appear.
        onWideChanged: if (wide) twoPanes.forceActiveFocus()
    }

    FocusScope {
        id: twoPanes
        objectName: crewBoard.wide ? "boardTwoPanes" : "boardColumnOnly"
        anchors.fill: parent
        focus: true
        // Key repeats included.
        Keys.enabled: crewBoard.wide
        Keys.onEscapePressed: crewBoard.clearSelection()
        Component.onCompleted: if (crewBoard.wide) forceActiveFocus()

        // A closed sheet or dialog hands the focus back to the window, not
        // to the panes: take it again, so Escape keeps clearing. Not while
        // the window is inactive (its focus is held and comes back by itself
        // to the control that had it) nor while a page covers the board.
        Connections {
            target: screen.Window.window
            function onActiveFocusItemChanged() {
                const window = screen.Window.window
                if (crewBoard.wide && screen.visible && window && window.active
                        && window.activeFocusItem === window.contentItem)
                    twoPanes.forceActiveFocus()
            }
        }

        BoardColumn {
            id: column
            width: crewBoard.wide ? 420 : parent.width
            height: parent.height
            board: crewBoard
        }
        Rectangle {
            visible: crewBoard.wide
            x: column.width
            width: 1
            height: parent.height
            color: Theme.border
        }
        BoardDetailPane {
            visible: crewBoard.wide
            x: column.width + 1
            width: parent.width - x
            height: parent.height
            board: crewBoard
        }
    }
}
