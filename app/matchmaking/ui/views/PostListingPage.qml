// The posting form, pushed over the board: the beacon type, the fields of
// that type, language, slots, star system, approval, and the submit button in
// the type's colour. The texts entered live in the view model, so a field
// the type hides keeps its text.
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

PageScaffold {
    id: page
    objectName: "postListingPage"
    onBackRequested: Identity.dismissTopPage()

    property double layerId: 0
    readonly property var texts: form.texts

    // One beacon type: its symbol and name, framed in its colour when chosen.
    component TypeOption: PressButton {
        id: button
        property var option: ({})
        property bool selected: false

        objectName: button.option.key ?? ""
        width: (parent.width - 8 * 3) / 4
        implicitHeight: 84
        focusRadius: 12
        Accessible.role: Accessible.Button
        Accessible.name: button.option.label ?? ""

        background: Rectangle {
            radius: 12
            color: button.selected ? Qt.rgba(button.option.color.r, button.option.color.g,
                                             button.option.color.b, 0.16)
                                   : Theme.surfaceAlt
            border.width: button.selected ? 2 : 1
            border.color: button.selected ? button.option.color : Theme.border
        }
        contentItem: Column {
            topPadding: 10
            spacing: 4
            Icon {
                objectName: "optionSymbol"
                anchors.horizontalCenter: parent.horizontalCenter
                name: button.option.symbol ?? ""
                color: button.selected ? button.option.color : Theme.textMuted
                size: 24
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: button.option.label ?? ""
                color: button.selected ? Theme.textPrimary : Theme.textMuted
                font.pixelSize: 13
                font.weight: button.selected ? Font.DemiBold : Font.Normal
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }

    title: page.texts.title ?? ""

    PostListingModel {
        id: form
        layerId: page.layerId
    }

    Flickable {
        id: scroller
        objectName: "postListingScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        onMovementStarted: forceActiveFocus()

        Column {
            id: content
            x: Math.max(16, (scroller.width - width) / 2)
            y: 24
            width: Math.min(scroller.width - 32, 640)
            spacing: 12

            FieldLabel {
                text: page.texts.beaconTypeLabel ?? ""
            }
            Row {
                id: types
                width: parent.width
                spacing: 8

                TypeOption {
                    option: form.typeOptions[0] ?? {}
                    selected: form.beaconType === option.key
                    onClicked: form.chooseType(option.key)
                }
                TypeOption {
                    option: form.typeOptions[1] ?? {}
                    selected: form.beaconType === option.key
                    onClicked: form.chooseType(option.key)
                }
                TypeOption {
                    option: form.typeOptions[2] ?? {}
                    selected: form.beaconType === option.key
                    onClicked: form.chooseType(option.key)
                }
                TypeOption {
                    option: form.typeOptions[3] ?? {}
                    selected: form.beaconType === option.key
                    onClicked: form.chooseType(option.key)
                }
            }

            // Activity beacons: the activity and its role.
            Column {
                width: parent.width
                spacing: 12
                visible: !form.urgent

                FieldLabel {
                    text: page.texts.activityLabel ?? ""
                }
                Dropdown {
                    objectName: "activityDropdown"
                    width: parent.width
                    model: form.activities
                    value: form.activity
                    onChosen: value => form.chooseActivity(value)
                }
                FieldLabel {
                    text: page.texts.roleLabel ?? ""
                }
                Dropdown {
                    objectName: "roleDropdown"
                    width: parent.width
                    model: form.roles
                    value: form.role
                    onChosen: value => form.chooseRole(value)
                }
            }

            // Urgent beacons: the situation and the reward.
            Column {
                width: parent.width
                spacing: 12
                visible: form.urgent

                FieldLabel {
                    text: page.texts.situationLabel ?? ""
                }
                TextInputField {
                    objectName: "situationField"
                    maximumLength: form.noteLimit
                    width: parent.width
                    lines: 2
                    placeholder: page.texts.situationHint ?? ""
                    error: form.situationError
                    text: form.situation
                    onEdited: text => form.situation = text
                }
                FieldLabel {
                    text: page.texts.rewardLabel ?? ""
                }
                TextInputField {
                    objectName: "rewardField"
                    maximumLength: form.rewardLimit
                    width: parent.width
                    placeholder: page.texts.rewardHint ?? ""
                    suffix: page.texts.rewardSuffix ?? ""
                    text: form.reward
                    onEdited: text => form.reward = text
                }
            }

            FieldLabel {
                text: page.texts.languageLabel ?? ""
            }
            Dropdown {
                objectName: "languageDropdown"
                width: parent.width
                model: form.languages
                value: form.language
                onChosen: value => form.chooseLanguage(value)
            }

            Row {
                width: parent.width
                spacing: 16

                Column {
                    width: (parent.width - parent.spacing) / 2
                    spacing: 12
                    FieldLabel {
                        text: page.texts.slotsLabel ?? ""
                    }
                    SlotStepper {
                        objectName: "headcount"
                        width: parent.width
                        value: form.headcount
                        canDecrement: form.canDecrement
                        canIncrement: form.canIncrement
                        lessTooltip: page.texts.less ?? ""
                        moreTooltip: page.texts.more ?? ""
                        onDecrement: form.decrement()
                        onIncrement: form.increment()
                    }
                }
                Column {
                    width: (parent.width - parent.spacing) / 2
                    spacing: 12
                    FieldLabel {
                        text: page.texts.systemLabel ?? ""
                    }
                    TextInputField {
                        objectName: "systemField"
                        maximumLength: form.systemLimit
                        width: parent.width
                        placeholder: page.texts.systemHint ?? ""
                        text: form.system
                        onEdited: text => form.system = text
                    }
                }
            }

            // Activity beacons: the note.
            Column {
                width: parent.width
                spacing: 12
                visible: !form.urgent

                FieldLabel {
                    text: page.texts.noteLabel ?? ""
                }
                TextInputField {
                    objectName: "noteField"
                    maximumLength: form.noteLimit
                    width: parent.width
                    lines: 3
                    placeholder: page.texts.noteHint ?? ""
                    text: form.note
                    onEdited: text => form.note = text
                }
            }

            SwitchRow {
                objectName: "approvalSwitch"
                width: parent.width
                title: page.texts.approvalTitle ?? ""
                subtitle: page.texts.approvalSubtitle ?? ""
                checked: form.requiresApproval
                onToggled: form.setApproval(checked)
            }

            // Always enabled: a press while a post is in flight does nothing.
            FilledAction {
                objectName: "postSubmit"
                width: parent.width
                symbol: "send"
                label: page.texts.title ?? ""
                fill: form.typeColor
                onClicked: form.submit()
            }
        }
    }
}
