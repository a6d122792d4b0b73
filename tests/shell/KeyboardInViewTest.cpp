#include "AccountRecord.h"
#include "CategoryRecord.h"
#include "ExpenseStore.h"
#include "Patience.h"
#include "PreferencesStore.h"
#include "QtPrinters.h"
#include "QuickItems.h"
#include "RecurringFrequency.h"
#include "RouteHostWindow.h"
#include "TransactionRecord.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text)).value();
}

// The panel's content over a ledger as people keep one: accounts in three currencies, people, rules and
// budgets under long names, so that every screen's page is longer than the panel.
class KeyboardInViewTest : public RouteHostFixture<>
{
protected:
    void SetUp() override
    {
        openStore();
        m_preferences->setMultiCurrencyEnabled(true);
        struct Account {
            const char *name;
            const char *balance;
            const char *code;
        };
        for (const Account a : { Account { "Joint household checking at the credit union", "2450.10", "USD" },
                 Account { "Euro travel savings kept for the summer in Lisbon", "830", "EUR" },
                 Account { "Pound sterling account from the year in Manchester", "120.50", "GBP" },
                 Account { "Emergency fund held at the online savings bank", "5000", "USD" },
                 Account { "Brokerage cash sweep for the retirement portfolio", "312.75", "USD" } }) {
            m_accounts.append(m_store->addAccount(
                QString::fromLatin1(a.name), dec(a.balance), QString::fromLatin1(a.code)));
            ASSERT_TRUE(m_accounts.constLast());
        }
        for (const char *name :
            { "Cousin Margaret from the northern side of the family",
                "Grandmother Eleanor who lives by the old harbour", "Neighbour who waters the garden in July",
                "Colleague sharing the Friday lunch order downtown" }) {
            ASSERT_TRUE(m_store->addPerson(QString::fromLatin1(name)));
        }
        // Chips too long to share a row: each section of the editor is taller than the panel shows.
        for (int i = 1; i <= 12; ++i) {
            ASSERT_TRUE(
                m_store->addPerson(QStringLiteral("Member %1 of the Thursday evening book club").arg(i)));
            ASSERT_TRUE(
                m_store->addCategory(QStringLiteral("Household project %1 for the garden shed").arg(i),
                    QStringLiteral("hammer"), false));
            ASSERT_TRUE(
                m_store->addAccount(QStringLiteral("Savings pot %1 for the family holiday abroad").arg(i),
                    dec("100"), QStringLiteral("EUR")));
        }
        CategoryRecord *market = m_store->addCategory(
            QStringLiteral("Weekend farmers market and artisan bakery"), QStringLiteral("cart"), false);
        ASSERT_TRUE(market);
        ASSERT_TRUE(m_store->addBudget(market, dec("320"), true, std::nullopt));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        ASSERT_TRUE(m_store->addRecurringRule(QStringLiteral("Rent for the flat on the corner of Elm Street"),
            dec("1250"), TransactionKind::expense, {}, RecurringFrequency::monthly, 28, now.addDays(40),
            market, m_accounts.constFirst(), now));
        ASSERT_NO_FATAL_FAILURE(showRouteHost());
        m_host = m_window->findChild<QQuickItem *>(QStringLiteral("host"));
        ASSERT_TRUE(m_host);
    }

    QObject *tracker() const { return m_host->property("tracker").value<QObject *>(); }
    QString route() const { return tracker()->property("routeName").toString(); }
    QQuickItem *focused() const { return m_window->activeFocusItem(); }

    // The focused control by its object name; a row of a list by its title.
    QString focusName() const
    {
        const QQuickItem *item = focused();
        if (!item)
            return QStringLiteral("<none>");
        const QVariant title = item->property("title");
        if (item->objectName().endsWith(u"Row"_qs) && title.isValid())
            return QStringLiteral("row:") + title.toString();
        const QVariant label = item->property("label");
        if (item->objectName().isEmpty() && label.isValid())
            return QStringLiteral("chip:") + label.toString();
        return item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                            : item->objectName();
    }

    void press(Qt::Key key)
    {
        QTest::keyClick(m_window.get(), key);
        QTest::qWait(0);
    }

    void typeText(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_window.get(), c.toLatin1());
        QTest::qWait(0);
    }

    bool tabTo(const QString &name, Qt::Key key = Qt::Key_Tab)
    {
        for (int i = 0; i < 400 && focusName() != name; ++i)
            press(key);
        return focusName() == name;
    }

    bool open(const char *method, const QString &routeName)
    {
        QMetaObject::invokeMethod(tracker(), method);
        return QTest::qWaitFor(
            [&] { return route() == routeName && focused() && focused() != m_window->contentItem(); },
            patientMs);
    }

    // Waits until `place` (what the screen shows where) has stayed the same over three frames, and gives it;
    // null when it never settles.
    std::optional<QString> settled(const std::function<QString()> &place)
    {
        QSignalSpy frames(m_window.get(), &QQuickWindow::afterAnimating);
        QString last = place();
        int still = 0;
        for (int frame = 0; frame < 200 && still < 3; ++frame) {
            m_window->update();
            if (!frames.wait(patientMs))
                return std::nullopt;
            const QString now = place();
            still = now == last ? still + 1 : 0;
            last = now;
        }
        return still < 3 ? std::nullopt : std::optional<QString>(last);
    }

    // The part of `item` that lies outside the visible part of the page `scroll`, as "above by N" or "below
    // by N"; empty when the whole item is in view.
    static QString outOfView(const QQuickItem *item, const QQuickItem *scroll)
    {
        if (!item || !item->isVisible())
            return QStringLiteral("not shown");
        const QRectF area = item->mapRectToItem(scroll, QRectF(0, 0, item->width(), item->height()));
        if (area.top() < 0)
            return QStringLiteral("above the view by %1").arg(-area.top());
        if (area.bottom() > scroll->height())
            return QStringLiteral("below the view by %1").arg(area.bottom() - scroll->height());
        return {};
    }

    QQuickItem *m_host = nullptr;
    QList<AccountRecord *> m_accounts;
};

// One thing the user does: Tab (or Shift+Tab) until `tabTo` has the keyboard, when given; then `key`, when
// given; then `typed`, when given.
struct Step {
    const char *tabTo;
    Qt::Key key;
    const char *typed = nullptr;
};

struct InViewCase {
    const char *name;
    // "editor" (a new expense from Add) or "manage".
    const char *screen;
    std::vector<Step> steps;
    // What must lie wholly in view afterwards: the item of this name (with this title, when given); without a
    // name, the control that has the keyboard.
    const char *shown = nullptr;
    const char *title = nullptr;
};

class KeyInViewTest : public KeyboardInViewTest, public testing::WithParamInterface<InViewCase>
{
};

TEST_P(KeyInViewTest, WhatTheKeyEntersOrShowsIsWhollyInView)
{
    const InViewCase &c = GetParam();
    const bool editor = QString::fromLatin1(c.screen) == u"editor"_qs;
    if (editor) {
        ASSERT_TRUE(tabTo(QStringLiteral("addButton")));
        press(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusName() == u"amountField"_qs; }, patientMs));
        typeText(QStringLiteral("42.80"));
    } else {
        ASSERT_TRUE(open("openManage", QStringLiteral("manage")));
    }
    for (const Step &step : c.steps) {
        if (step.tabTo) {
            ASSERT_TRUE(tabTo(QString::fromUtf8(step.tabTo)))
                << step.tabTo << ": " << focusName().toStdString();
        }
        if (step.key != Qt::Key_unknown)
            press(step.key);
        if (step.typed) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return focused() && focused()->inherits("QQuickTextInput"); }, patientMs))
                << focusName().toStdString();
            typeText(QString::fromLatin1(step.typed));
        }
    }
    QQuickItem *scroll
        = itemNamed(m_window.get(), editor ? QStringLiteral("editorScroll") : QStringLiteral("manageScroll"));
    ASSERT_TRUE(scroll);
    const auto target = [&]() -> QQuickItem * {
        if (!c.shown)
            return focused() && focused()->inherits("QQuickTextInput") ? focused() : nullptr;
        const QList<QQuickItem *> items = itemsNamed(m_window.get(), QString::fromLatin1(c.shown));
        for (QQuickItem *item : items) {
            if (item->isVisible()
                && (!c.title || item->property("title").toString() == QString::fromUtf8(c.title)))
                return item;
        }
        return nullptr;
    };
    // Where it is once the page has come to rest, not wherever it passes by later.
    const std::optional<QString> outside = settled([&] {
        return target() ? outOfView(target(), scroll) : QStringLiteral("nothing to show: ") + focusName();
    });
    ASSERT_TRUE(outside) << "the page comes to rest";
    EXPECT_EQ(*outside, QString());
}

// Space on a "New" chip of the editor, Space on a category's delete, Add in the rule form.
INSTANTIATE_TEST_SUITE_P(KeyboardInView, KeyInViewTest,
    testing::Values(InViewCase { "SpaceOnTheAccountsNewTypesInTheNewAccountsName", "editor",
                        { { "newAccountChip", Qt::Key_Space } } },
        InViewCase { "SpaceOnTheCategorysNewTypesInTheNewCategorysName", "editor",
            { { "newCategoryChip", Qt::Key_Space } } },
        InViewCase { "SpaceOnThePersonsNewTypesInTheNewPersonsName", "editor",
            { { "newPersonChip", Qt::Key_Space } } },
        // Shift+Tab from the amount to the kinds; the arrows choose Transfer.
        InViewCase { "SpaceOnTheToAccountsNewTypesInTheNewToAccountsName", "editor",
            { { nullptr, Qt::Key_Backtab }, { nullptr, Qt::Key_Right }, { nullptr, Qt::Key_Right },
                { "newToAccountChip", Qt::Key_Space } } },
        InViewCase { "SpaceOnACategorysDeleteShowsWhatGoesWithIt", "manage",
            { { "row:Fees & Charges", Qt::Key_Tab }, { "categoryDelete", Qt::Key_Space } }, "armedDetail" },
        InViewCase { "AddInTheRuleFormShowsTheNewRulesRow", "manage",
            { { "newRuleButton", Qt::Key_Space, "Gym membership at the community centre" },
                { nullptr, Qt::Key_Tab, "39.90" },
                { "chip:Joint household checking at the credit union · USD", Qt::Key_Space },
                { "ruleConfirm", Qt::Key_Space } },
            "ruleRow", "Gym membership at the community centre" }),
    [](const testing::TestParamInfo<InViewCase> &row) { return std::string(row.param.name); });

// A row's name cut short shows whole in a tooltip while the row has the keyboard: below the row when the
// row is at the top of the page, never over Back and the screen's title.
TEST_F(KeyboardInViewTest, ATooltipShownOnKeyboardFocusLeavesTheHeaderClear)
{
    const QString title = QStringLiteral("Joint household checking at the credit union");
    ASSERT_TRUE(open("openManage", QStringLiteral("manage")));
    ASSERT_TRUE(tabTo(QStringLiteral("row:") + title)) << focusName().toStdString();
    QQuickItem *header = itemNamed(m_window.get(), QStringLiteral("manageHeader"));
    ASSERT_TRUE(header);
    // The tooltip's item, in the window's overlay, showing the row's whole name.
    std::function<QQuickItem *(QQuickItem *)> tipIn = [&](QQuickItem *item) -> QQuickItem * {
        if (item->isVisible() && item->inherits("QQuickPopupItem") && showsText(item, title))
            return item;
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = tipIn(child))
                return found;
        }
        return nullptr;
    };
    const auto tipArea = [&] {
        const QQuickItem *tip = tipIn(m_window->contentItem());
        return tip ? tip->mapRectToScene(QRectF(0, 0, tip->width(), tip->height())) : QRectF();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tipArea().isEmpty(); }, patientMs))
        << "the row's name is cut short and shows in a tooltip";
    const QRectF headerArea = header->mapRectToScene(QRectF(0, 0, header->width(), header->height()));
    const std::optional<QString> place = settled([&] {
        const QRectF area = tipArea();
        return QStringLiteral("tooltip %1-%2").arg(area.top()).arg(area.bottom());
    });
    ASSERT_TRUE(place) << "the tooltip comes to rest";
    EXPECT_GE(tipArea().top(), headerArea.bottom())
        << place->toStdString() << ", header to " << headerArea.bottom();
}

} // namespace
