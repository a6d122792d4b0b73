#pragma once

#include "Patience.h"
#include "TrackerFixture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>

// The tracker's fixture with one of its screens' QML over it, in a window of the panel's size.
class TrackerViewFixture : public TrackerFixture
{
protected:
    // `source` imports the screen's module and makes the screen, e.g. "ManageView {}"; the screen gets the
    // tracker and the window's size.
    QQuickItem *createView(const char *source)
    {
        m_engine.addImportPath(u"qrc:/qt/qml"_qs);
        QQmlComponent component(&m_engine);
        component.setData(source, QUrl());
        m_view.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({ { u"tracker"_qs, QVariant::fromValue(&tracker()) },
                { u"width"_qs, 332 }, { u"height"_qs, 560 } })));
        EXPECT_TRUE(m_view) << component.errorString().toStdString();
        if (!m_view)
            return nullptr;
        m_window.resize(332, 560);
        m_view->setParentItem(m_window.contentItem());
        m_window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        return m_view.get();
    }

    // Lets the tracker hear of what changed and the window lay it out.
    void layOut()
    {
        settle();
        EXPECT_TRUE(QQuickTest::qWaitForPolish(&m_window, patientMs));
    }

    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_view;
};
