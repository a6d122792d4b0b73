#include "AccountRecord.h"
#include "AppConfig.h"
#include "AppState.h"
#include "BudgetsSectionModel.h"
#include "CategoryRecord.h"
#include "EditorChoosers.h"
#include "ExpenseStore.h"
#include "ExpenseTracker.h"
#include "InMemorySecretStore.h"
#include "MonthSummary.h"
#include "Patience.h"
#include "PersonRecord.h"
#include "PreferencesStore.h"
#include "QmlWindow.h"
#include "QuickItems.h"
#include "RecurringFrequency.h"
#include "RouteHostWindow.h"
#include "RuleForm.h"
#include "RulesSectionModel.h"
#include "SearchRoute.h"
#include "TransactionEditor.h"
#include "TransactionRecord.h"
#include "UserDefaults.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text)).value();
}

bool isSymbol(const QQuickItem *item)
{
    return QByteArray(item->metaObject()->className()).startsWith("SymbolImage");
}

// Whether a press on the item does something: a button of Qt's, an item a screen reader is told is pressed,
// or one whose own mouse area takes the left button over all of it.
bool isPressable(QQuickItem *item)
{
    if (item->inherits("QQuickAbstractButton"))
        return true;
    if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item)) {
        switch (accessible->role()) {
        case QAccessible::Button:
        case QAccessible::ButtonMenu:
        case QAccessible::ComboBox:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::PageTab:
        case QAccessible::Link:
            return true;
        default:
            break;
        }
    }
    const auto takesClicks = [](const QQuickItem *area) {
        return area->inherits("QQuickMouseArea") && area->isEnabled()
            && (area->property("acceptedButtons").toInt() & Qt::LeftButton);
    };
    if (takesClicks(item))
        return true;
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(), [&](const QQuickItem *child) {
        return takesClicks(child) && child->width() >= item->width() && child->height() >= item->height();
    });
}

// What the pressable item shows, leaving out pressable items inside it: the names of its shown symbols,
// and whether it shows any words.
void shownInside(const QQuickItem *item, QStringList &symbols, bool &words)
{
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible() || child->opacity() <= 0 || isPressable(child))
            continue;
        if (isSymbol(child))
            symbols.append(child->property("name").toString());
        else if (!child->property("text").toString().trimmed().isEmpty())
            words = true;
        shownInside(child, symbols, words);
    }
}

// Every shown item under `item` that is pressed like a button and shows a symbol but no words, with the
// name a screen reader says for it.
void symbolButtons(QQuickItem *item, QList<std::pair<QQuickItem *, QString>> &found)
{
    if (!item->isVisible())
        return;
    if (isPressable(item)) {
        QStringList symbols;
        // A button's own text counts only where it is drawn; a text item that takes clicks draws its own.
        bool words = item->inherits("QQuickText") && !isSymbol(item)
            && !item->property("text").toString().trimmed().isEmpty();
        shownInside(item, symbols, words);
        if (!symbols.isEmpty() && !words) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
            found.append({ item, accessible ? accessible->text(QAccessible::Name).trimmed() : QString() });
        }
    }
    for (QQuickItem *child : item->childItems())
        symbolButtons(child, found);
}

QString described(const QQuickItem *item)
{
    QStringList symbols;
    bool words = false;
    shownInside(item, symbols, words);
    const QPointF at = item->mapToScene(QPointF());
    return QString::fromLatin1(item->metaObject()->className()) + u" \"" + item->objectName() + u"\" showing "
        + symbols.join(u", ") + u" at " + QString::number(at.x()) + u',' + QString::number(at.y());
}

// The panel as the application makes it, over a ledger in three currencies with names of 40 characters
// and more, a budget, a recurring rule and a person.
class SymbolButtonNamesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AppStateOptions options;
        options.inMemoryStore = true;
        options.autostartFile = m_home.filePath(QStringLiteral("autostart/app.desktop"));
        m_app = std::make_unique<AppState>(
            AppConfig::current(), m_defaults, std::make_unique<InMemorySecretStore>(), nullptr, options);
        m_app->preferences()->setCurrencyCode(QStringLiteral("USD"));
        m_app->preferences()->setMultiCurrencyEnabled(true);
        ASSERT_NO_FATAL_FAILURE(fill(*m_app->expenses()));

        m_panel.reset(QmlWindow::create(m_app->engine(),
            QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Shell/qml/MenuBarPanel.qml")),
            { { QStringLiteral("appState"), QVariant::fromValue(m_app.get()) } }));
        ASSERT_TRUE(m_panel);
        m_panel->show();
        m_panel->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_panel.get()));
        m_tracker = m_panel->findChild<ExpenseTracker *>();
        ASSERT_TRUE(m_tracker);
    }

    static void fill(ExpenseStore &store)
    {
        CategoryRecord *groceries = store.categories().first();
        AccountRecord *joint = store.addAccount(
            QStringLiteral("Joint household account at Lakeside Savings & Loan"), dec("1850"), std::nullopt);
        AccountRecord *francs
            = store.addAccount(QStringLiteral("Swiss francs for the ski week in Grindelwald"), dec("640"),
                QStringLiteral("CHF"));
        AccountRecord *yen = store.addAccount(
            QStringLiteral("Travel yen from the Kyoto and Osaka trip"), dec("52000"), QStringLiteral("JPY"));
        PersonRecord *cousin
            = store.addPerson(QStringLiteral("Cousin Bartholomew who always forgets his wallet"));
        ASSERT_TRUE(joint && francs && yen && cousin && groceries);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime morning = store.calendar().startOfDay(store.calendar().dateOf(now));
        int hour = 7;
        for (AccountRecord *account : { joint, francs, yen }) {
            ASSERT_TRUE(store.addTransaction(
                QStringLiteral("Groceries and flowers from the covered market hall"), dec("37.25"),
                TransactionKind::expense, QStringLiteral("Cheese, pears and two bunches of tulips"),
                morning.addSecs(++hour * 3600), groceries, account, nullptr, cousin));
        }
        ASSERT_TRUE(store.addBudget(groceries, dec("380"), false, std::nullopt));
        ASSERT_TRUE(store.addRecurringRule(QStringLiteral("Chalet deposit for next winter's ski week"),
            dec("300"), TransactionKind::expense, {}, RecurringFrequency::monthly, 1, now.addDays(40),
            groceries, francs, now));
    }

    // Brings the panel to rest on the route `reach` leads to from the calendar.
    void reach(const std::function<void(ExpenseTracker &)> &how)
    {
        m_tracker->close();
        how(*m_tracker);
        ASSERT_TRUE(comesToRest(*m_panel, *m_tracker)) << m_tracker->routeName().toStdString();
    }

    // The first object of type T that an item of the panel holds.
    template<class T> T *shown(QQuickItem *item = nullptr) const
    {
        if (!item)
            item = m_panel->contentItem();
        if (auto *found = item->findChild<T *>(QString(), Qt::FindDirectChildrenOnly))
            return found;
        for (QQuickItem *child : item->childItems()) {
            if (T *found = shown<T>(child))
                return found;
        }
        return nullptr;
    }

    QList<std::pair<QQuickItem *, QString>> shownSymbolButtons() const
    {
        QList<std::pair<QQuickItem *, QString>> found;
        symbolButtons(m_panel->contentItem(), found);
        return found;
    }

    QTemporaryDir m_home;
    UserDefaults m_defaults { m_home.filePath(QStringLiteral("preferences.json")) };
    std::unique_ptr<AppState> m_app;
    std::unique_ptr<QQuickWindow> m_panel;
    ExpenseTracker *m_tracker = nullptr;
};

// The footer's symbols say what they do: the tooltip's words where there is no other name.
TEST_F(SymbolButtonNamesTest, TheFootersButtonsAreNamed)
{
    const QString quit = u"Quit "_qs + m_app->name();
    const struct {
        const char *button;
        bool dark;
        QString name;
    } cases[] = {
        { "pinButton", false, u"Pin the panel on top"_qs },
        { "appearanceButton", false, u"Switch to Dark Mode"_qs },
        { "appearanceButton", true, u"Switch to Light Mode"_qs },
        { "quitButton", false, quit },
        { "settingsButton", false, u"Settings"_qs },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        m_app->setDarkMode(c.dark);
        QQuickItem *button = itemNamed(m_panel.get(), QString::fromLatin1(c.button));
        ASSERT_TRUE(button);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_TRUE(accessible);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        EXPECT_EQ(accessible->text(QAccessible::Name), c.name);
    }
    m_app->setDarkMode(false);
}

// On every screen, and with what a key or a click opens on it, each control that shows only a symbol has a
// name a screen reader says.
TEST_F(SymbolButtonNamesTest, EveryButtonThatShowsOnlyASymbolHasAName)
{
    const auto openInEditor
        = [](ExpenseTracker &tracker) { tracker.edit(tracker.store()->transactions().first()); };
    const struct {
        const char *screen;
        std::function<void(ExpenseTracker &)> reach;
        // What is opened once the screen is at rest.
        std::function<void()> then;
    } screens[] = {
        { "calendar", [](ExpenseTracker &) {}, [] {} },
        { "calendar with the currency hint", [](ExpenseTracker &) {},
            [&] { m_tracker->monthSummary()->toggleCurrencyHint(); } },
        { "editor", openInEditor, [] {} },
        { "editor's date chooser", openInEditor,
            [&] {
                QObject *chooser = m_panel->findChild<QObject *>(u"dateChooser"_qs);
                ASSERT_TRUE(chooser);
                QMetaObject::invokeMethod(chooser, "show");
            } },
        { "the editor's rows for a new category, account and person", openInEditor,
            [&] {
                auto *editor = shown<TransactionEditor>();
                ASSERT_TRUE(editor);
                EditorChoosers *choosers = editor->choosers();
                choosers->setShowNewCategoryRow(true);
                choosers->setShowNewAccountRow(true);
                choosers->setShowNewPersonRow(true);
            } },
        { "a new transaction", [](ExpenseTracker &tracker) { tracker.addOnSelectedDay(); }, [] {} },
        { "search",
            [](ExpenseTracker &tracker) {
                tracker.openSearch();
                tracker.searchRoute()->setSearchText(u"market"_qs);
            },
            [] {} },
        { "dashboard", [](ExpenseTracker &tracker) { tracker.openDashboard(); }, [] {} },
        { "budgets", [](ExpenseTracker &tracker) { tracker.openBudgets(); }, [] {} },
        { "reports", [](ExpenseTracker &tracker) { tracker.openReports(); }, [] {} },
        { "accounts and categories with a budget's card and a rule's form open",
            [](ExpenseTracker &tracker) { tracker.openManage(); },
            [&] {
                // Every row of the page is built once it has come near the view.
                auto *page = m_panel->findChild<QQuickItem *>(u"manageScroll"_qs);
                ASSERT_TRUE(page && scrollsToItsEnd(page));
                auto *budgets = shown<BudgetsSectionModel>();
                auto *rules = shown<RulesSectionModel>();
                ASSERT_TRUE(budgets && rules);
                budgets->edit(0);
                rules->edit(0);
            } },
    };
    QStringList seen;
    for (const auto &screen : screens) {
        SCOPED_TRACE(screen.screen);
        ASSERT_NO_FATAL_FAILURE(reach(screen.reach));
        ASSERT_NO_FATAL_FAILURE(screen.then());
        ASSERT_TRUE(QQuickTest::qWaitForPolish(m_panel.get(), patientMs));
        const auto found = shownSymbolButtons();
        for (const auto &[button, name] : found) {
            EXPECT_FALSE(name.isEmpty()) << described(button).toStdString();
            seen.append(name);
        }
    }
    // The walk sees the symbols the screens show: the footer's, the month's arrows, the eye, the editor's
    // trash and its date chooser's arrows, search's Back and Clear, a budget's and a rule's trash.
    for (const QString &name : { u"Settings"_qs, u"Previous month"_qs, u"About currency totals"_qs,
             u"Hide amounts"_qs, u"Delete this transaction"_qs, u"Back"_qs, u"Clear"_qs, u"Delete"_qs })
        EXPECT_TRUE(seen.contains(name)) << name.toStdString() << " in " << seen.join(u", ").toStdString();
}

} // namespace
