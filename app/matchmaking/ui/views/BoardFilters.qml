// The search field, the activity segments, the language chips with the
// clear-filters button, and the live tally.
pragma ComponentBehavior: Bound
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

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

        Icon {
            id: lens
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            color: Theme.textMuted
            size: 18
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
            // The keyboard's action key searches.
            EnterKey.type: Qt.EnterKeySearch
            activeFocusOnTab: true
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
        PressButton {
            id: clear
            objectName: "clearSearch"
            focusRadius: 14
            visible: search.text !== ""
            width: visible ? 28 : 0
            height: 28
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.Button
            Accessible.name: filters.texts.clear ?? ""
            hoverEnabled: true
            onClicked: filters.board.setSearchText("")

            Rectangle {
                objectName: "clearSearchTooltip"
                visible: clear.hovered
                anchors.right: parent.left
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                width: clearTip.implicitWidth + 16
                height: clearTip.implicitHeight + 10
                radius: 6
                color: Theme.surfaceAlt
                border.color: Theme.border
                z: 10
                Text {
                    id: clearTip
                    anchors.centerIn: parent
                    text: filters.texts.clear ?? ""
                    color: Theme.textPrimary
                    font.pixelSize: 12
                }
            }
            contentItem: Item {
                Icon {
                    anchors.centerIn: parent
                    name: "close"
                    color: Theme.textMuted
                    size: 16
                }
            }
        }
    }

    ListView {
        objectName: "boardSegments"
        // The margins leave room for the focus ring at both ends.
        x: 10
        width: parent.width - 10
        leftMargin: 6
        rightMargin: 6
        height: 32
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        model: filters.board.segments
        delegate: PressButton {
            id: segment
            focusRadius: 16
            required property var modelData
            required property int index
            readonly property bool selected: modelData.selected
            objectName: modelData.key === "" ? "segmentAll" : "segment_" + modelData.key
            height: 32
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            leftPadding: 12
            rightPadding: 12
            Accessible.role: Accessible.Button
            Accessible.name: segment.modelData.label
            onClicked: filters.board.tapSegment(modelData.key)
            // A segment the keyboard reaches past the row's edge comes into
            // view, its ring with it.
            onActiveFocusChanged: {
                if (!activeFocus)
                    return
                const view = ListView.view
                const margin = focusGap + 2
                const at = mapToItem(view, 0, 0).x
                let contentX = view.contentX
                if (at - margin < 0)
                    contentX += at - margin
                else if (at + width + margin > view.width)
                    contentX += at + width + margin - view.width
                view.contentX = Math.max(view.originX - view.leftMargin,
                                         Math.min(contentX, view.originX + view.contentWidth
                                                  + view.rightMargin - view.width))
            }
            background: Rectangle {
                radius: 16
                color: segment.selected ? Theme.accent : Theme.surfaceAlt
                border.color: segment.selected ? Theme.accent : Theme.border
            }
            contentItem: Row {
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: segment.modelData.label
                    color: segment.selected ? Theme.background : Theme.textMuted
                    font: Theme.hudTag(11)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: segment.modelData.count
                    color: segment.selected ? Theme.background : Theme.textFaint
                    font: Theme.dataFont(11)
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
            PressButton {
                id: chip
                focusRadius: 8
                required property var modelData
                readonly property bool selected: modelData.selected
                objectName: "chip_" + modelData.code
                height: 28
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                leftPadding: 10
                rightPadding: 10
                Accessible.role: Accessible.Button
                Accessible.name: chip.modelData.label
                onClicked: filters.board.tapChip(modelData.code)
                background: Rectangle {
                    radius: 8
                    color: chip.selected ? Theme.accent : Theme.surfaceAlt
                }
                contentItem: Text {
                    text: chip.modelData.label
                    color: chip.selected ? Theme.background : Theme.textPrimary
                    font.pixelSize: 12
                    font.weight: chip.selected ? Font.DemiBold : Font.Normal
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        PressButton {
            objectName: "clearFilters"
            focusRadius: 8
            visible: filters.board.filterActive
            height: 28
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            leftPadding: 8
            rightPadding: 8
            Accessible.role: Accessible.Button
            Accessible.name: filters.texts.clear ?? ""
            onClicked: filters.board.clearFilters()
            contentItem: Row {
                spacing: 4
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "close"
                    color: Theme.accent
                    size: 14
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: filters.texts.clear ?? ""
                    color: Theme.accent
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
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
