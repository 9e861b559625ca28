// The posting form, pushed over the board: the beacon type, the fields of
// that type, language, slots, star system, approval, and the submit button in
// the type's colour. The texts entered live in the view model, so a field
// the type hides keeps its text.
import QtQuick
import QtQuick.Templates as T
import Veltrakin.App
import Veltrakin.Matchmaking

PageScaffold {
    id: page
    objectName: "postListingPage"

    property double layerId: 0

    title: form.texts.title ?? ""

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
                text: form.texts.beaconTypeLabel ?? ""
            }
            Row {
                id: types
                width: parent.width
                spacing: 8

                Repeater {
                    model: form.typeOptions

                    T.AbstractButton {
                        id: option
                        required property var modelData
                        readonly property bool selected: form.beaconType === modelData.key

                        objectName: modelData.key
                        width: (types.width - types.spacing * 3) / 4
                        implicitHeight: 84
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.label
                        onClicked: form.chooseType(modelData.key)

                        background: Rectangle {
                            radius: 12
                            color: option.selected ? Qt.rgba(option.modelData.color.r,
                                                             option.modelData.color.g,
                                                             option.modelData.color.b, 0.16)
                                                   : Theme.surfaceAlt
                            border.width: option.selected ? 2 : 1
                            border.color: option.selected ? option.modelData.color : Theme.border
                        }
                        contentItem: Column {
                            topPadding: 10
                            spacing: 4
                            Text {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: option.modelData.symbol
                                color: option.selected ? option.modelData.color : Theme.textMuted
                                font.pixelSize: 24
                            }
                            Text {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: option.modelData.label
                                color: option.selected ? Theme.textPrimary : Theme.textMuted
                                font.pixelSize: 13
                                font.weight: option.selected ? Font.DemiBold : Font.Normal
                                wrapMode: Text.WordWrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }

            // Activity beacons: the activity and its role.
            Column {
                width: parent.width
                spacing: 12
                visible: !form.urgent

                FieldLabel {
                    text: form.texts.activityLabel ?? ""
                }
                Dropdown {
                    objectName: "activityDropdown"
                    width: parent.width
                    model: form.activities
                    value: form.activity
                    onChosen: value => form.chooseActivity(value)
                }
                FieldLabel {
                    text: form.texts.roleLabel ?? ""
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
                    text: form.texts.situationLabel ?? ""
                }
                TextInputField {
                    objectName: "situationField"
                    width: parent.width
                    lines: 2
                    placeholder: form.texts.situationHint ?? ""
                    error: form.situationError
                    text: form.situation
                    onEdited: text => form.situation = text
                }
                FieldLabel {
                    text: form.texts.rewardLabel ?? ""
                }
                TextInputField {
                    objectName: "rewardField"
                    width: parent.width
                    placeholder: form.texts.rewardHint ?? ""
                    suffix: form.texts.rewardSuffix ?? ""
                    text: form.reward
                    onEdited: text => form.reward = text
                }
            }

            FieldLabel {
                text: form.texts.languageLabel ?? ""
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
                        text: form.texts.slotsLabel ?? ""
                    }
                    SlotStepper {
                        objectName: "headcount"
                        width: parent.width
                        value: form.headcount
                        canDecrement: form.canDecrement
                        canIncrement: form.canIncrement
                        lessTooltip: form.texts.less ?? ""
                        moreTooltip: form.texts.more ?? ""
                        onDecrement: form.decrement()
                        onIncrement: form.increment()
                    }
                }
                Column {
                    width: (parent.width - parent.spacing) / 2
                    spacing: 12
                    FieldLabel {
                        text: form.texts.systemLabel ?? ""
                    }
                    TextInputField {
                        objectName: "systemField"
                        width: parent.width
                        placeholder: form.texts.systemHint ?? ""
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
                    text: form.texts.noteLabel ?? ""
                }
                TextInputField {
                    objectName: "noteField"
                    width: parent.width
                    lines: 3
                    placeholder: form.texts.noteHint ?? ""
                    text: form.note
                    onEdited: text => form.note = text
                }
            }

            SwitchRow {
                objectName: "approvalSwitch"
                width: parent.width
                title: form.texts.approvalTitle ?? ""
                subtitle: form.texts.approvalSubtitle ?? ""
                checked: form.requiresApproval
                onToggled: form.setApproval(checked)
            }

            // Always enabled: a press while a post is in flight does nothing.
            FilledAction {
                objectName: "postSubmit"
                width: parent.width
                symbol: "\u27A4"
                label: form.texts.title ?? ""
                fill: form.typeColor
                onClicked: form.submit()
            }
        }
    }
}
