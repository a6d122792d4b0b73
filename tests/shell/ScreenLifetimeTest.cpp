#include "AccountRecord.h"
#include "CategoryRecord.h"
#include "ExpenseStore.h"
#include "Patience.h"
#include "PersonRecord.h"
#include "PreferencesStore.h"
#include "QuickItems.h"
#include "RecurringFrequency.h"
#include "RouteHostWindow.h"
#include "TransactionRecord.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text)).value();
}

// The object and everything under it: its children, and the items laid in it (a list's rows, a loaded item)
// whether or not they are its children too.
void collect(QObject *object, QSet<QObject *> &into)
{
    if (!object || into.contains(object))
        return;
    into.insert(object);
    for (QObject *child : object->children())
        collect(child, into);
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems())
            collect(child, into);
    }
}

QList<QObject *> named(const QSet<QObject *> &objects, const QString &name)
{
    QList<QObject *> found;
    for (QObject *object : objects) {
        if (object->objectName() == name)
            found.append(object);
    }
    return found;
}

// The panel's content (the route host) in a window of the panel's size, over a ledger with a record of every
// kind the screens list: what a screen builds is to be gone once the panel is back on the calendar.
class ScreenLifetimeTest : public RouteHostFixture<testing::TestWithParam<const char *>>
{
protected:
    void SetUp() override
    {
        openStore();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        CategoryRecord *groceries = m_store->categories().first();
        PersonRecord *mom = m_store->addPerson(QStringLiteral("Mom"));
        for (int i = 0; i < 12; ++i) {
            AccountRecord *account
                = m_store->addAccount(QStringLiteral("Account %1").arg(i), dec("100"), std::nullopt);
            m_store->addTransaction(QStringLiteral("Bread"), dec("3"), TransactionKind::expense, {}, now,
                groceries, account, nullptr, mom);
            m_store->addRecurringRule(QStringLiteral("Rent %1").arg(i), dec("900"), TransactionKind::expense,
                {}, RecurringFrequency::monthly, 28, now.addDays(40), groceries, account, now);
        }
        m_store->addBudget(groceries, dec("50"), false, std::nullopt);

        ASSERT_NO_FATAL_FAILURE(showRouteHost());
        auto *host = m_window->findChild<QQuickItem *>(QStringLiteral("host"));
        ASSERT_TRUE(host);
        m_tracker = host->property("tracker").value<QObject *>();
        m_slot = host->findChild<QObject *>(QStringLiteral("routeScreen"));
        ASSERT_TRUE(m_tracker && m_slot);
    }

    QObject *screen() const { return m_slot->property("item").value<QObject *>(); }

    QObject *m_tracker = nullptr;
    QObject *m_slot = nullptr;
};

TEST_P(ScreenLifetimeTest, EverythingAScreenBuiltIsGoneOnceThePanelIsBackOnTheCalendar)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(m_tracker, GetParam()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen() != nullptr; }, patientMs));
    QObject *built = screen();
    auto *slide = m_window->findChild<QQuickItem *>(QStringLiteral("routeScreen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return slide->opacity() == 1 && slide->x() == 0; }, patientMs));
    QSet<QObject *> made;
    collect(built, made);
    // Whatever is built only on demand comes too: every row of a long page, a row's menu.
    const QList<QObject *> pages = named(made, QStringLiteral("manageScroll"));
    if (!pages.isEmpty()) {
        ASSERT_TRUE(scrollsToItsEnd(qobject_cast<QQuickItem *>(pages.first())));
        made.clear();
        collect(built, made);
        const QList<QObject *> rows = named(made, QStringLiteral("categoryRow"));
        ASSERT_FALSE(rows.isEmpty());
        ASSERT_TRUE(QMetaObject::invokeMethod(rows.last(), "openMenuByKey"));
        made.clear();
        collect(built, made);
        ASSERT_EQ(named(made, QStringLiteral("rowMenu")).size(), 1);
    }
    // The screen, its items, and the view-models and list models it made.
    QList<QPointer<QObject>> objects(made.cbegin(), made.cend());
    EXPECT_GT(objects.size(), 20);

    ASSERT_TRUE(QMetaObject::invokeMethod(m_tracker, "escape"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen() == nullptr; }, patientMs));
    // As the panel gives the memory back once a screen is left.
    m_engine.collectGarbage();
    const auto gone = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return std::all_of(
            objects.cbegin(), objects.cend(), [](const QPointer<QObject> &o) { return o.isNull(); });
    };
    EXPECT_TRUE(QTest::qWaitFor(gone, patientMs));
    for (const QPointer<QObject> &object : objects)
        EXPECT_TRUE(object.isNull()) << object->metaObject()->className() << " "
                                     << object->objectName().toStdString();
}

// Escape pressed as the screen comes, before it has begun to show: it goes all the same.
TEST_P(ScreenLifetimeTest, AScreenLeftBeforeItShowedIsGoneToo)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(m_tracker, GetParam()));
    const QPointer<QObject> built = screen();
    ASSERT_TRUE(built);
    ASSERT_TRUE(QMetaObject::invokeMethod(m_tracker, "escape"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen() == nullptr; }, patientMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return built.isNull();
        },
        patientMs));
}

// The editor, the screen opened most, is made while the panel is shown and idle, before it is asked for: an
// opening shows the one made ahead, which took no keyboard while it waited. Once left it goes as any screen
// does, the next one is made, and none is kept while the panel is hidden.
TEST_F(ScreenLifetimeTest, TheEditorIsMadeAheadWhileThePanelIsShownAndNotKeptWhileItIsHidden)
{
    auto *ahead = m_window->findChild<QObject *>(QStringLiteral("editorLoader"));
    ASSERT_TRUE(ahead);
    const auto ready = [ahead] { return ahead->property("item").value<QObject *>(); };
    const auto goneSoon = [](const QPointer<QObject> &object) {
        return QTest::qWaitFor(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return object.isNull();
            },
            patientMs);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready() != nullptr; }, patientMs));
    const QPointer<QObject> first = ready();
    m_window->hide();
    EXPECT_TRUE(goneSoon(first)) << "nothing is kept while the panel is hidden";

    // The keyboard on the calendar stays there while the editor is made.
    m_window->show();
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    QQuickItem *add = nullptr;
    for (QQuickItem *button : m_window->findChildren<QQuickItem *>(QStringLiteral("addButton"))) {
        if (button->isVisible())
            add = button;
    }
    ASSERT_TRUE(add);
    add->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready() != nullptr; }, patientMs));
    const QPointer<QObject> made = ready();
    EXPECT_TRUE(add->hasActiveFocus())
        << "on "
        << (m_window->activeFocusItem() ? m_window->activeFocusItem()->objectName().toStdString()
                                        : "nothing");

    ASSERT_TRUE(QMetaObject::invokeMethod(m_tracker, "addOnSelectedDay"));
    EXPECT_EQ(screen(), made.data()) << "the opening shows the editor made ahead";
    ASSERT_TRUE(m_window->activeFocusItem());
    EXPECT_EQ(m_window->activeFocusItem()->objectName(), QStringLiteral("amountField"));

    ASSERT_TRUE(QMetaObject::invokeMethod(m_tracker, "escape"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen() == nullptr; }, patientMs));
    EXPECT_TRUE(goneSoon(made)) << "the editor used goes as any screen";

    // The next one is made; asked for while it is made, the rest of its making is done there and then.
    // Loader.Ready and Loader.Loading.
    const auto making = [ahead] {
        const int status = ahead->property("status").toInt();
        return status == 1 || status == 2;
    };
    ASSERT_TRUE(QTest::qWaitFor(making, patientMs));
    ASSERT_TRUE(QMetaObject::invokeMethod(m_tracker, "addOnSelectedDay"));
    ASSERT_TRUE(screen());
    EXPECT_NE(screen(), made.data());
    ASSERT_TRUE(m_window->activeFocusItem());
    EXPECT_EQ(m_window->activeFocusItem()->objectName(), QStringLiteral("amountField"));
}

INSTANTIATE_TEST_SUITE_P(Panel, ScreenLifetimeTest,
    testing::Values(
        "openSearch", "openDashboard", "openBudgets", "openReports", "openManage", "addOnSelectedDay"),
    [](const auto &testCase) { return std::string(testCase.param); });

// The management page builds a row once it comes near the view: scrolled from end to end, every row in view
// is built, and a row built above the view (a rule whose summary takes two lines is taller than it was
// thought) moves nothing that is in view.
TEST_F(ScreenLifetimeTest, TheManagementPageBuildsItsRowsAsTheyComeIntoView)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(m_tracker, "openManage"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen() != nullptr; }, patientMs));
    auto *page = screen()->findChild<QQuickItem *>(QStringLiteral("manageScroll"));
    ASSERT_TRUE(page);
    const auto built = [&](const QString &name) {
        QSet<QObject *> made;
        collect(screen(), made);
        return named(made, name).size();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return built(QStringLiteral("accountRow")) == 12; }, patientMs));
    const qsizetype first = built(QStringLiteral("categoryRow"));
    EXPECT_LT(first, m_store->categories().size()) << "the far rows wait";

    const auto frames = [&] {
        // Two frames: the rows built and the page laid out around them.
        for (int frame = 0; frame < 2; ++frame) {
            QSignalSpy swapped(m_window.get(), &QQuickWindow::frameSwapped);
            m_window->update();
            if (!swapped.wait(patientMs))
                return false;
        }
        return true;
    };
    const auto rowSlots = [&] {
        QSet<QObject *> made;
        collect(screen(), made);
        QList<QQuickItem *> found;
        for (QObject *object : made) {
            auto *slot = qobject_cast<QQuickItem *>(object);
            if (slot && object->property("placeholderHeight").isValid())
                found.append(slot);
        }
        return found;
    };
    const auto inView = [&](QQuickItem *slot) {
        const qreal at = slot->mapToItem(page, QPointF()).y();
        return at + slot->height() > 0 && at < page->height();
    };

    // Straight to the end and up from there, the rows built above the view; then down again. Each scroll
    // moves what is in view by just as much as the page scrolled.
    const qreal stride = page->height() / 4;
    const auto end = [&] { return page->property("contentHeight").toReal() - page->height(); };
    page->setProperty("contentY", end());
    ASSERT_TRUE(frames());
    for (const bool up : { true, false }) {
        for (;;) {
            QQuickItem *marker = nullptr;
            qreal shown = 0;
            for (QQuickItem *slot : rowSlots()) {
                const qreal at = slot->mapToItem(page, QPointF()).y();
                if (inView(slot)
                    && (!marker
                        || std::abs(at - page->height() / 2) < std::abs(shown - page->height() / 2))) {
                    marker = slot;
                    shown = at;
                }
            }
            ASSERT_TRUE(marker);
            const qreal from = page->property("contentY").toReal();
            const qreal to = up ? std::max(from - stride, 0.0) : std::min(from + stride, end());
            if (to == from)
                break;
            page->setProperty("contentY", to);
            ASSERT_TRUE(frames());
            EXPECT_EQ(marker->mapToItem(page, QPointF()).y(), shown + from - to);
            for (QQuickItem *slot : rowSlots()) {
                if (inView(slot)) {
                    EXPECT_TRUE(slot->property("item").value<QObject *>())
                        << "a row in view at " << slot->y();
                }
            }
        }
    }
    EXPECT_GT(built(QStringLiteral("categoryRow")), first);
    EXPECT_GT(built(QStringLiteral("ruleRow")), 0);
}

} // namespace
