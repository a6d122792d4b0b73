import QtQuick
import QtTest
import Pennyloft.Design

Item {
    width: 300
    height: 120

    Column {
        spacing: 8

        LabeledTextField {
            id: name
            label: "Name"
            width: 200
        }
        LabeledTextField {
            id: other
            label: "Other"
        }
        LabeledTextField {
            id: narrow
            label: "New category name"
            width: 90
        }
    }

    SignalSpy {
        id: submitted
        target: name
        signalName: "submit"
    }

    TestCase {
        name: "LabeledTextField"
        when: windowShown

        function init() {
            name.text = ""
            other.forceActiveFocus()
            submitted.clear()
        }

        function test_labelFloatsWhileFocusedOrFilled() {
            const field = findChild(name, "field")
            const smallLabel = findChild(name, "smallLabel")
            verify(!name.showsLabel)
            compare(field.placeholderText, "Name")
            compare(smallLabel.opacity, 0)
            verify(smallLabel.height > 0, "the hidden label keeps its line")

            name.forceActiveFocus()
            verify(name.showsLabel)
            compare(field.placeholderText, " ")
            tryCompare(smallLabel, "opacity", 1)

            keyClick(Qt.Key_A)
            compare(name.text, "a")
            keyClick(Qt.Key_Backspace)
            compare(name.text, "")
            verify(name.showsLabel)

            other.forceActiveFocus()
            verify(!name.showsLabel)
            compare(field.placeholderText, "Name")
            tryCompare(smallLabel, "opacity", 0)
        }

        function test_aLabelTooLongForTheEmptyFieldSitsAboveIt() {
            verify(narrow.showsLabel)
            compare(findChild(narrow, "field").placeholderText, " ")
            compare(findChild(narrow, "smallLabel").opacity, 1)
            narrow.width = 300
            verify(!narrow.showsLabel)
            compare(findChild(narrow, "field").placeholderText, "New category name")
            narrow.width = 90
        }

        function test_textKeepsTheLabelShownWithoutFocus() {
            name.text = "Rent"
            verify(!name.focused)
            verify(name.showsLabel)
        }

        function test_returnSubmits() {
            name.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(submitted.count, 1)
            other.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(submitted.count, 1)
        }

        function test_fieldIsTheRowsBaseline() {
            const field = findChild(name, "field")
            compare(name.baselineOffset, field.y + field.baselineOffset)
            compare(name.width, 200)
        }
    }
}
