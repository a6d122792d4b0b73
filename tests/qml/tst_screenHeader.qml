import QtQuick
import QtTest
import Pennyloft.Design

Item {
    width: 332
    height: 60

    ScreenHeader {
        id: header
        width: 332
        title: "Budgets"
    }

    SignalSpy {
        id: closes
        target: header
        signalName: "close"
    }

    TestCase {
        name: "ScreenHeader"
        when: windowShown

        function test_backCallsOnClose() {
            mouseClick(findChild(header, "backButton"))
            compare(closes.count, 1)
        }

        function test_titleStaysCentred() {
            const title = findChild(header, "title")
            const centre = title.mapToItem(header, title.width / 2, 0).x
            fuzzyCompare(centre, header.width / 2, 1)
        }
    }
}
