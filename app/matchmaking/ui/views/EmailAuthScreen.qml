// The e-mail page: the mode control, the banner, the fields, the submit
// button and "Forgot your password?", in one centred, scrollable column at
// most 420 px wide. The fields show the form's texts and report each edit;
// a language change rewords every text and message.
import QtQuick
import Veltrakin.App
import Veltrakin.Matchmaking
import Veltrakin.Controls

PageScaffold {
    id: page
    objectName: "emailAuthScreen"
    onBackRequested: Identity.dismissTopPage()

    property double layerId: 0
    readonly property var texts: form.texts

    title: texts.title ?? ""

    function submit() {
        // The keyboard focus leaves the form before the check runs.
        page.forceActiveFocus()
        form.submit()
    }

    EmailAuthScreenModel {
        id: form
        layerId: page.layerId
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + 64
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            y: 32
            width: Math.min(420, scroller.width - 48)
            x: (scroller.width - width) / 2
            spacing: 16

            SegmentedPair {
                objectName: "emailAuthModeToggle"
                width: parent.width
                firstLabel: page.texts.signInSegment ?? ""
                secondLabel: page.texts.signUpSegment ?? ""
                selected: form.signUp ? 1 : 0
                onPicked: index => form.switchMode(index)
            }

            Rectangle {
                objectName: "emailAuthBanner"
                visible: form.banner !== ""
                width: parent.width
                height: banner.implicitHeight + 24
                radius: 10
                color: Qt.rgba(0xEF / 255, 0x44 / 255, 0x44 / 255, 0.12)
                border.color: Qt.rgba(0xEF / 255, 0x44 / 255, 0x44 / 255, 0.6)
                border.width: 1

                Column {
                    id: banner
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 4

                    Text {
                        objectName: "emailAuthBannerText"
                        width: parent.width
                        text: form.banner
                        color: Theme.textPrimary
                        font.pixelSize: 14
                        wrapMode: Text.WordWrap
                    }
                    TextAction {
                        objectName: "emailAuthBannerDetail"
                        visible: form.bannerHasDetail
                        leftPadding: 0
                        implicitHeight: 32
                        label: page.texts.bannerDetail ?? ""
                        labelColor: Theme.textMuted
                        labelSize: 13
                        onClicked: form.showBannerDetail()
                    }
                }
            }

            TextInputField {
                id: emailField
                objectName: "emailField"
                width: parent.width
                label: page.texts.emailLabel ?? ""
                labelFont: Theme.hudTag(11)
                text: form.email
                error: form.emailError
                inputEnabled: !form.busy
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                                  | Qt.ImhNoPredictiveText
                returnAction: "next"
                onEdited: text => form.setEmail(text)
            }

            TextInputField {
                objectName: "passwordField"
                width: parent.width
                label: page.texts.passwordLabel ?? ""
                labelFont: Theme.hudTag(11)
                text: form.password
                hint: form.signUp ? (page.texts.passwordHint ?? "") : ""
                error: form.passwordError
                hidden: form.obscure
                inputEnabled: !form.busy
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                returnAction: form.signUp ? "next" : "done"
                onEdited: text => form.setPassword(text)
                onSubmitted: page.submit()

                trailing: IconButton {
                    objectName: "passwordVisibility"
                    implicitWidth: 40
                    implicitHeight: 40
                    padding: 8
                    iconColor: Theme.textMuted
                    tooltip: form.obscure ? (page.texts.showPassword ?? "")
                                          : (page.texts.hidePassword ?? "")
                    contentItem: Item {
                        Icon {
                            objectName: "passwordVisibilitySymbol"
                            anchors.centerIn: parent
                            name: form.obscure ? "visibility" : "visibility_off"
                            color: Theme.textMuted
                            size: 22
                        }
                    }
                    onClicked: form.toggleObscure()
                }
            }

            TextInputField {
                objectName: "confirmField"
                visible: form.signUp
                width: parent.width
                label: page.texts.confirmLabel ?? ""
                labelFont: Theme.hudTag(11)
                text: form.confirm
                error: form.confirmError
                hidden: form.obscure
                inputEnabled: !form.busy
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                returnAction: "done"
                onEdited: text => form.setConfirm(text)
                onSubmitted: page.submit()
            }

            FilledAction {
                objectName: "emailSubmit"
                width: parent.width
                label: form.submitLabel
                labelColor: "black"
                busy: form.busy
                enabled: !form.busy
                onClicked: page.submit()
            }

            TextAction {
                objectName: "emailForgot"
                anchors.horizontalCenter: parent.horizontalCenter
                label: page.texts.forgot ?? ""
                labelColor: Theme.textMuted
                enabled: !form.busy
                onClicked: form.forgotPassword()
            }
        }
    }
}
