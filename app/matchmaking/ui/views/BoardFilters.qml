// The search field, the activity segments, the language chips with the
// clear-filters button, and the live tally.
import QtQuick
import QtQuick.Templates as T
import Veltrakin.App
import Veltrakin.Matchmaking

Column {
    id: filters

    property CrewBoardModel board
    readonly property var texts: board.texts

    topPadding: 10
    bottomPadding: 10
    spacing: 10

    Rectangle {
        x: 16
        width: parent.width - 32
        height: 40
        radius: 8
        color: Theme.inputBg
        border.color: search.activeFocus ? Theme.accent : Theme.border

        Text {
            id: lens
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2315"
            color: Theme.textMuted
            font.pixelSize: 16
        }
        TextInput {
            id: search
            objectName: "boardSearch"
            anchors.left: lens.right
            anchors.leftMargin: 8
            anchors.right: clear.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            // Starts from the filter's query, so a new layout keeps it.
            text: filters.board.searchText
            color: Theme.textPrimary
            font.pixelSize: 14
            clip: true
            selectByMouse: true
            onTextEdited: filters.board.setSearchText(text)

            Text {
                visible: search.text === ""
                text: filters.texts.searchHint ?? ""
                color: Theme.textFaint
                font: search.font
                width: parent.width
                elide: Text.ElideRight
            }
            // The field follows the filter: clearing it empties the field.
            Connections {
                target: filters.board
                function onChanged() {
                    if (search.text !== filters.board.searchText)
                        search.text = filters.board.searchText
                }
            }
        }
        T.AbstractButton {
            id: clear
            objectName: "clearSearch"
            visible: search.text !== ""
            width: visible ? 28 : 0
            height: 28
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.Button
            Accessible.name: filters.texts.clear ?? ""
            onClicked: filters.board.setSearchText("")
            contentItem: Text {
                text: "\u2715"
                color: Theme.textMuted
                font.pixelSize: 13
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    ListView {
        objectName: "boardSegments"
        x: 16
        width: parent.width - 16
        height: 32
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        model: filters.board.segments
        delegate: T.AbstractButton {
            objectName: modelData.key === "" ? "segmentAll" : "segment_" + modelData.key
            readonly property bool selected: modelData.selected
            height: 32
            implicitWidth: segmentRow.implicitWidth + 24
            Accessible.role: Accessible.Button
            Accessible.name: modelData.label
            onClicked: filters.board.tapSegment(modelData.key)
            background: Rectangle {
                radius: 16
                color: parent.selected ? Theme.accent : Theme.surfaceAlt
                border.color: parent.selected ? Theme.accent : Theme.border
            }
            contentItem: Item {
                Row {
                    id: segmentRow
                    anchors.centerIn: parent
                    spacing: 6
                    Text {
                        text: modelData.label
                        color: selected ? Theme.background : Theme.textMuted
                        font: Theme.hudTag(11)
                    }
                    Text {
                        text: modelData.count
                        color: selected ? Theme.background : Theme.textFaint
                        font: Theme.dataFont(11)
                    }
                }
            }
        }
    }

    Flow {
        x: 16
        width: parent.width - 32
        spacing: 8

        Repeater {
            model: filters.board.chips
            T.AbstractButton {
                objectName: "chip_" + modelData.code
                readonly property bool selected: modelData.selected
                height: 28
                implicitWidth: chipLabel.implicitWidth + 20
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label
                onClicked: filters.board.tapChip(modelData.code)
                background: Rectangle {
                    radius: 8
                    color: parent.selected ? Theme.accent : Theme.surfaceAlt
                }
                contentItem: Text {
                    id: chipLabel
                    text: modelData.label
                    color: parent.selected ? Theme.background : Theme.textPrimary
                    font.pixelSize: 12
                    font.weight: parent.selected ? Font.DemiBold : Font.Normal
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        T.AbstractButton {
            objectName: "clearFilters"
            visible: filters.board.filterActive
            height: 28
            implicitWidth: clearRow.implicitWidth + 16
            Accessible.role: Accessible.Button
            Accessible.name: filters.texts.clear ?? ""
            onClicked: filters.board.clearFilters()
            contentItem: Item {
                Row {
                    id: clearRow
                    anchors.centerIn: parent
                    spacing: 4
                    Text {
                        text: "\u2715"
                        color: Theme.accent
                        font.pixelSize: 11
                    }
                    Text {
                        text: filters.texts.clear ?? ""
                        color: Theme.accent
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
        Row {
            height: 28
            spacing: 6
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 7
                height: 7
                radius: 3.5
                color: Theme.accent
                Rectangle {
                    anchors.centerIn: parent
                    width: 13
                    height: 13
                    radius: 6.5
                    color: Theme.accent
                    opacity: 0.25
                }
            }
            Text {
                objectName: "beaconCount"
                anchors.verticalCenter: parent.verticalCenter
                text: filters.board.tally
                color: Theme.textMuted
                font: Theme.dataFont(12)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: filters.board.tallySos !== ""
                text: filters.texts.tallySeparator ?? ""
                color: Theme.textFaint
                font: Theme.dataFont(12)
            }
            Text {
                objectName: "beaconSos"
                anchors.verticalCenter: parent.verticalCenter
                visible: text !== ""
                text: filters.board.tallySos
                color: Theme.danger
                font: Theme.dataFont(12, 700)
            }
        }
    }
}
