import QtQuick
import Pennyloft.Design
import Pennyloft.Insights

// The dashboard of the displayed month.
FocusScope {
    id: root

    required property QtObject tracker

    DashboardModel {
        id: model
        tracker: root.tracker
    }

    ScreenHeader {
        objectName: "dashboardHeader"
        width: parent.width
        title: root.tracker.routeTitle
        onClose: root.tracker.close()
    }
}
