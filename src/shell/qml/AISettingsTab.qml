import QtQuick
import Pennyloft.Design
import Pennyloft.Online
import Pennyloft.Shell

// The AI tab: the provider with its model (and base URL), the own key, and the connection test, each a
// group of the form.
Item {
    id: tab

    required property AISettingsView ai
    readonly property AISettings settings: ai.settings

    implicitWidth: 480
    implicitHeight: sections.implicitHeight + 40

    component Group: Rectangle {
        default property alias rows: rowsColumn.data

        width: sections.width
        height: rowsColumn.implicitHeight
        radius: 8
        color: SystemColors.quinaryFill
        border.width: 1
        border.color: SystemColors.quaternary

        Column {
            id: rowsColumn
            width: parent.width
        }
    }

    component Caption: Text {
        x: 10
        width: parent.width - 20
        bottomPadding: 8
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 11
    }

    Column {
        id: sections
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 14

        Group {
            objectName: "providerSection"

            FormRow {
                label: "Provider"
                separated: false

                FormMenu {
                    objectName: "provider"
                    Accessible.name: "Provider"
                    model: tab.ai.providers
                    selectedRow: tab.ai.providerIndex
                    shownText: tab.ai.providers[tab.ai.providerIndex]
                    onChosen: row => tab.ai.chooseProvider(row)
                }
            }
            FormRow {
                visible: tab.ai.showsBaseURL
                label: "Base URL"

                FormTextField {
                    objectName: "baseURL"
                    Accessible.name: "Base URL"
                    text: tab.settings.openAIBaseURL
                    onTextEdited: tab.settings.openAIBaseURL = text
                }
            }
            FormRow {
                visible: tab.ai.showsBaseURL
                label: "Model"

                FormTextField {
                    objectName: "openAIModel"
                    Accessible.name: "Model"
                    text: tab.settings.openAIModel
                    onTextEdited: tab.settings.openAIModel = text
                }
            }
            FormRow {
                visible: !tab.ai.showsBaseURL
                label: "Model"

                FormTextField {
                    objectName: "anthropicModel"
                    Accessible.name: "Model"
                    text: tab.settings.anthropicModel
                    onTextEdited: tab.settings.anthropicModel = text
                }
            }
        }

        Group {
            objectName: "keySection"

            FormRow {
                label: "API key"
                separated: false

                Text {
                    objectName: "savedKey"
                    visible: tab.ai.hasAPIKey
                    text: tab.ai.savedKeyText
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: SystemColors.secondary
                }
                FormTextField {
                    id: keyField
                    objectName: "keyField"
                    visible: !tab.ai.hasAPIKey
                    Accessible.name: "API key"
                    echoMode: TextInput.Password
                    text: tab.ai.keyInput
                    onTextEdited: tab.ai.keyInput = text
                    onAccepted: tab.ai.saveKey()
                }
            }
            Item {
                width: parent.width
                height: keyButton.height + 12

                FormButton {
                    id: keyButton
                    objectName: tab.ai.hasAPIKey ? "removeKey" : "saveKey"
                    x: 10
                    y: 2
                    text: tab.ai.hasAPIKey ? "Remove Key" : "Save Key"
                    enabled: tab.ai.hasAPIKey || tab.ai.canSaveKey
                    onClicked: tab.ai.hasAPIKey ? tab.ai.removeKey() : tab.ai.saveKey()
                }
            }
            Caption {
                objectName: "keyProblem"
                visible: tab.ai.keyProblem.length > 0
                text: tab.ai.keyProblem
                color: SystemColors.red
            }
            Caption {
                objectName: "footnote"
                text: tab.ai.footnote
                color: SystemColors.secondary
            }
        }

        Group {
            objectName: "testSection"

            Item {
                width: parent.width
                height: testButton.height + 16

                FormButton {
                    id: testButton
                    objectName: "testConnection"
                    x: 10
                    y: 8
                    text: tab.ai.testTitle
                    enabled: !tab.ai.testRunning
                    onClicked: tab.ai.runTest()
                }
            }
            Row {
                objectName: "testResult"
                visible: tab.ai.testLine.length > 0
                x: 10
                width: parent.width - 20
                bottomPadding: 8
                spacing: 4

                SymbolImage {
                    visible: tab.ai.testSucceeded
                    name: "checkmark.circle.fill"
                    size: 11
                    color: SystemColors.green
                    anchors.verticalCenter: resultText.verticalCenter
                }
                Text {
                    id: resultText
                    objectName: "testLine"
                    width: parent.width - (tab.ai.testSucceeded ? 15 : 0)
                    text: tab.ai.testLine
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 11
                    color: tab.ai.testSucceeded ? SystemColors.green : SystemColors.red
                }
            }
        }
    }
}
