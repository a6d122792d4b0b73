#include "BudgetEditCard.h"
#include "BudgetRecord.h"
#include "BudgetsSectionModel.h"
#include "ManagementScreen.h"
#include "NewBudgetForm.h"
#include "QuickItems.h"
#include "RecurringFrequency.h"
#include "RuleForm.h"
#include "RulesSectionModel.h"
#include "TrackerViewFixture.h"

#include <functional>

namespace {

// The management screen as the panel builds it: its QML over the tracker, in a panel-sized window.
class ManageViewTest : public TrackerViewFixture
{
protected:
    QQuickItem *createView()
    {
        return TrackerViewFixture::createView("import Pennyloft.Manage\nManageView {}\n");
    }

    // The text of the label of the currency menu named `menu`.
    static QString menuLabel(const QQuickItem &view, const char *menu)
    {
        const auto *item = view.findChild<QQuickItem *>(QString::fromLatin1(menu));
        const auto *label = item ? item->findChild<QObject *>(u"currencyLabel"_qs) : nullptr;
        EXPECT_TRUE(label) << menu;
        return label ? label->property("text").toString() : QString();
    }

    // What of the page, in the state it is now, passes the column's right edge, one line per item, and which
    // of its texts are cut short (but for those holding `longName`, which may be).
    static QStringList faults(QQuickItem *item, qreal right, const QString &longName)
    {
        QStringList found;
        if (!item->isVisible() || item->width() <= 0)
            return found;
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QString name = QString::fromLatin1(item->metaObject()->className()) + u' ' + item->objectName();
        if (box.right() > right + 0.5)
            found.append(name + u" ends at "_qs + QString::number(box.right()));
        const QString text = item->property("text").toString();
        if (item->property("truncated").toBool() && !text.contains(longName))
            found.append(name + u" is cut: "_qs + text);
        for (QQuickItem *child : item->childItems())
            found += faults(child, right, longName);
        return found;
    }
};

// The shown items named `name` under `item`, in the order they are drawn.
QList<QQuickItem *> shownItemsNamed(QQuickItem *item, const QString &name)
{
    QList<QQuickItem *> items = itemsNamed(item, name);
    items.removeIf([](const QQuickItem *found) { return !found->isVisible(); });
    return items;
}

// Each currency menu's label is what its form stores, the app currency in it as it is now: right from the
// screen's first frame and after the app currency changes in Settings.
TEST_F(ManageViewTest, CurrencyLabelsNameWhatTheFormsStoreAsTheAppCurrencyChanges)
{
    account("Bank");
    account("Euros", u"EUR"_qs);
    preferences().setMultiCurrencyEnabled(true);
    QQuickItem *view = createView();
    ASSERT_TRUE(view);
    auto *screen = view->property("screen").value<ManagementScreen *>();
    auto *budgets = view->findChild<BudgetsSectionModel *>();
    ASSERT_TRUE(screen && budgets);
    settle();

    const auto expectLabels = [&](const QString &appChoice) {
        EXPECT_EQ(menuLabel(*view, "accountAddForm"), appChoice);
        EXPECT_EQ(screen->newAccountCurrencyLabel(), appChoice);
        EXPECT_EQ(menuLabel(*view, "newBudgetCurrency"), appChoice);
        EXPECT_EQ(budgets->newForm()->currencyLabel(), appChoice);
    };
    expectLabels(u"Same as app setting (USD)"_qs);

    preferences().setCurrencyCode(u"GBP"_qs);
    settle();
    expectLabels(u"Same as app setting (GBP)"_qs);

    // A budget added under that label counts in pounds; one of a chosen code keeps it.
    NewBudgetForm &form = *budgets->newForm();
    form.chooseCategory(int(form.categoryTitles().indexOf(u"Groceries"_qs)));
    form.setLimitText(u"250"_qs);
    ASSERT_TRUE(form.add());
    EXPECT_EQ(store().budgets().first()->currencyCode().value_or(budgets->appCurrency()), u"GBP"_qs);
    budgets->edit(0);
    EXPECT_EQ(budgets->card()->currencyLabel(), u"Same as app setting (GBP)"_qs);
    preferences().setCurrencyCode(u"CHF"_qs);
    settle();
    EXPECT_EQ(budgets->card()->currencyLabel(), u"Same as app setting (CHF)"_qs);
    EXPECT_EQ(menuLabel(*view, "newBudgetCurrency"), u"Same as app setting (CHF)"_qs);
    form.chooseCurrency(u"EUR"_qs);
    settle();
    EXPECT_EQ(
        menuLabel(*view, "newBudgetCurrency"), MoneyFormat::currencyLabel(u"EUR"_qs, Locale(u"en_US"_qs)));
    screen->setNewAccountCurrency(u"JPY"_qs);
    settle();
    EXPECT_EQ(menuLabel(*view, "accountAddForm"), MoneyFormat::currencyLabel(u"JPY"_qs, Locale(u"en_US"_qs)));
}

// In two currencies, with a paused rule on the euro account and a category of a long name, nothing of the
// screen passes the right edge of its 300-wide column, whatever is open, and no text but that name is cut:
// rule summaries wrap, and the rows they grow never overlap.
TEST_F(ManageViewTest, EverythingStaysInsideThePanelsColumnInTwoCurrencies)
{
    const QString longName = u"Afterschool clubs, music lessons and school trips"_qs;
    AccountRecord *checking = account("Everyday Checking");
    AccountRecord *euros = account("Euro Savings", u"EUR"_qs);
    store().addCategory(longName, u"book"_qs, false);
    for (AccountRecord *account : { euros, checking }) {
        RecurringRule *rule = store().addRecurringRule(account == euros ? u"Rent"_qs : u"Salary"_qs,
            dec("900"), TransactionKind::expense, {}, RecurringFrequency::monthly, 18, utc(2024, 3, 1),
            nullptr, account, utc(2024, 3, 15));
        ASSERT_TRUE(rule);
        ASSERT_TRUE(store().setRecurringRule(rule, false, utc(2024, 3, 15)));
    }
    store().addBudget(category("Groceries"), dec("400"), true, std::nullopt);
    store().addBudget(category("Travel"), dec("250"), true, u"EUR"_qs);
    // Every visit builds the screen anew, and a screen built again once left its rows unarranged.
    ASSERT_TRUE(createView());
    layOut();
    QQuickItem *view = createView();
    ASSERT_TRUE(view);
    auto *page = view->findChild<QQuickItem *>(u"manageScroll"_qs);
    auto *rules = view->findChild<RulesSectionModel *>();
    auto *budgets = view->findChild<BudgetsSectionModel *>();
    ASSERT_TRUE(page && rules && budgets);
    const qreal right = view->width() - 16;

    const auto expectInside = [&](const char *state) {
        SCOPED_TRACE(state);
        layOut();
        // The page's column, inside the scrolling content.
        const QStringList found = faults(page->childItems().first()->childItems().first(), right, longName);
        EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
        for (const char *list : { "ruleRow", "budgetRow" }) {
            const QList<QQuickItem *> rows = shownItemsNamed(page, QString::fromLatin1(list));
            for (qsizetype i = 1; i < rows.size(); ++i) {
                EXPECT_GE(
                    rows[i]->mapToScene({}).y(), rows[i - 1]->mapToScene({}).y() + rows[i - 1]->height())
                    << list << " " << i;
            }
        }
    };
    expectInside("as the screen opens");
    const QList<QQuickItem *> ruleRows = shownItemsNamed(page, u"ruleRow"_qs);
    ASSERT_EQ(ruleRows.size(), 2);
    const QQuickItem *summary = shownItemsNamed(ruleRows.first(), u"subtitle"_qs).value(0);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->property("text").toString(), u"Monthly on the 18th · Euro Savings (EUR) · paused"_qs);
    EXPECT_EQ(summary->property("lineCount").toInt(), 2);

    budgets->edit(0);
    expectInside("with the card of the budget in the app currency open");
    budgets->card()->cancel();
    NewBudgetForm &form = *budgets->newForm();
    form.chooseCategory(int(form.categoryTitles().indexOf(longName)));
    expectInside("with the long category chosen for a new budget");
    rules->edit(0);
    expectInside("with the paused rule's form open");
    rules->form()->setName({});
    expectInside("with the form's shorter hint");
}

// Accounts of 40 characters in three currencies: a paused rule on one still says so, its account's name
// giving way; the names beside balances give way to them and show whole in a tooltip while their row has the
// keyboard; a short category chosen for a new budget is not cut, a long one shows whole in a tooltip too.
TEST_F(ManageViewTest, LongNamesGiveWayToFiguresAndToARulesState)
{
    const QString euroName = u"Euro Savings Account at the Sparkasse Köln"_qs;
    const QString longCategory = u"Weekend Farmers Market and Artisan Bakery Inc"_qs;
    account("Everyday Checking Account at First Bank", std::nullopt, "1250");
    AccountRecord *euros = store().addAccount(euroName, dec("800"), u"EUR"_qs);
    account("Holiday Pounds for Summer in Cornwall, UK", u"GBP"_qs, "300");
    store().addCategory(longCategory, u"cart"_qs, false);
    RecurringRule *rent = store().addRecurringRule(u"Rent"_qs, dec("900"), TransactionKind::expense, {},
        RecurringFrequency::weekly, 3, utc(2024, 3, 1), nullptr, euros, utc(2024, 3, 15));
    ASSERT_TRUE(rent);
    ASSERT_TRUE(store().setRecurringRule(rent, false, utc(2024, 3, 15)));
    QQuickItem *view = createView();
    ASSERT_TRUE(view);
    auto *budgets = view->findChild<BudgetsSectionModel *>();
    ASSERT_TRUE(budgets);
    layOut();

    const QList<QQuickItem *> ruleRows = shownItemsNamed(view, u"ruleRow"_qs);
    ASSERT_EQ(ruleRows.size(), 1);
    const QQuickItem *summary = shownItemsNamed(ruleRows.first(), u"subtitle"_qs).value(0);
    ASSERT_TRUE(summary);
    const QString shown = summary->property("text").toString();
    EXPECT_FALSE(summary->property("truncated").toBool()) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(u"Weekly on Tuesday · Euro Savings"_qs)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(u"\u2026 (EUR) · paused"_qs)) << shown.toStdString();

    const QList<QQuickItem *> accountRows = shownItemsNamed(view, u"accountRow"_qs);
    ASSERT_EQ(accountRows.size(), 3);
    for (QQuickItem *row : accountRows) {
        const QQuickItem *title = shownItemsNamed(row, u"title"_qs).value(0);
        ASSERT_TRUE(title);
        EXPECT_TRUE(title->property("truncated").toBool())
            << title->property("text").toString().toStdString();
        const qreal right = row->mapToScene(QPointF(row->width(), 0)).x();
        for (const char *figure : { "balance", "currencyTag" }) {
            for (const QQuickItem *item : shownItemsNamed(row, QString::fromLatin1(figure))) {
                EXPECT_LE(item->mapToScene(QPointF(item->width(), 0)).x(), right + 0.5) << figure;
                EXPECT_GE(item->mapToScene(QPointF()).x(), title->mapToScene(QPointF(title->width(), 0)).x())
                    << figure << " overlaps the name";
            }
        }
    }
    QQuickItem *euroRow = accountRows[1];
    ASSERT_EQ(euroRow->property("title").toString(), euroName);
    euroRow->forceActiveFocus(Qt::TabFocusReason);
    // The one tooltip that the attached ToolTip properties share, which the engine holds.
    const auto toolTip = [&]() -> QObject * {
        for (QObject *object : m_engine.findChildren<QObject *>(Qt::FindDirectChildrenOnly)) {
            if (object->inherits("QQuickToolTip"))
                return object;
        }
        return nullptr;
    };
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return toolTip() && toolTip()->property("visible").toBool(); }, patientMs));
    EXPECT_EQ(toolTip()->property("text").toString(), euroName);

    // "Coffee & Tea" whole beside the limit and Add; the long category cut, and whole on focus.
    NewBudgetForm &form = *budgets->newForm();
    QQuickItem *menu = itemsNamed(view, u"budgetCategoryMenu"_qs).value(0);
    QQuickItem *label = itemsNamed(view, u"budgetCategoryLabel"_qs).value(0);
    ASSERT_TRUE(menu && label);
    form.chooseCategory(int(form.categoryTitles().indexOf(u"Coffee & Tea"_qs)));
    layOut();
    EXPECT_EQ(label->property("text").toString(), u"Coffee & Tea"_qs);
    EXPECT_FALSE(label->property("truncated").toBool());
    form.chooseCategory(int(form.categoryTitles().indexOf(longCategory)));
    layOut();
    EXPECT_TRUE(label->property("truncated").toBool());
    menu->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return toolTip() && toolTip()->property("visible").toBool()
                && toolTip()->property("text") == longCategory;
        },
        patientMs));
}

// Rows scrolled under the header pass under a hairline, shown only while the page is scrolled.
TEST_F(ManageViewTest, AHairlineSetsTheHeaderOffWhileThePageIsScrolled)
{
    QQuickItem *view = createView();
    ASSERT_TRUE(view);
    auto *page = view->findChild<QQuickItem *>(u"manageScroll"_qs);
    QQuickItem *edge = itemsNamed(view, u"scrollEdge"_qs).value(0);
    ASSERT_TRUE(page && edge);
    layOut();
    EXPECT_FALSE(edge->isVisible());
    page->setProperty("contentY", 40);
    EXPECT_TRUE(edge->isVisible());
    page->setProperty("contentY", 0);
    EXPECT_FALSE(edge->isVisible());
}

// Every field that takes an amount takes what the editor's amount takes: a letter or another sign no amount
// is written with stays out as it is typed, the rest stays as typed. Each field is typed into as its screen
// shows it, once what holds it is open.
TEST_F(ManageViewTest, EveryAmountFieldTakesWhatTheEditorsAmountTakes)
{
    account("Everyday Checking at the Riverside Credit Union");
    const struct {
        const char *typed;
        QString kept;
    } inputs[] = {
        { "Max", u""_qs },
        { "12abc.50", u"12.50"_qs },
        { "600abc", u"600"_qs },
        { "1e3", u"13"_qs },
        { "-1,234.5 $", u"-1,234.5 $"_qs },
    };
    QQuickItem *view = nullptr;
    const auto budgets = [&] { return view->findChild<BudgetsSectionModel *>(); };
    const auto chooseGroceries = [&] {
        NewBudgetForm &form = *budgets()->newForm();
        form.chooseCategory(int(form.categoryTitles().indexOf(u"Groceries"_qs)));
    };
    // A field named with its screen (made after `before`) is the first of that screen; `open` shows it.
    const std::function<void()> nothing = [] {};
    const struct {
        const char *what;
        const char *name;
        const char *screen;
        std::function<void()> before;
        std::function<void()> open;
    } fields[] = {
        { "the account's starting balance", "accountBalanceField", "import Pennyloft.Manage\nManageView {}\n",
            nothing, nothing },
        { "the rule's amount", "ruleAmount", nullptr, nothing,
            [&] { view->findChild<RulesSectionModel *>()->form()->open(); } },
        { "a new budget's limit", "newBudgetLimit", nullptr, nothing, chooseGroceries },
        { "a budget's limit", "budgetLimit", nullptr, nothing,
            [&] {
                chooseGroceries();
                budgets()->newForm()->setLimitText(u"250"_qs);
                ASSERT_TRUE(budgets()->newForm()->add());
                budgets()->edit(0);
            } },
        { "the editor's amount", "amountField", "import Pennyloft.Editor\nTransactionEditorView {}\n",
            [&] { tracker().addOnSelectedDay(); }, nothing },
        { "search's minimum", "minField",
            "import QtQuick\nimport Pennyloft.Tracker\nItem {\n    required property ExpenseTracker tracker\n"
            "    SearchRouteView { anchors.fill: parent; search: parent.tracker.searchRoute }\n}\n",
            [&] { tracker().openSearch(); }, [&] { tracker().searchRoute()->setSearchText(u"rent"_qs); } },
        { "search's maximum", "maxField", nullptr, nothing, nothing },
    };
    for (const auto &field : fields) {
        SCOPED_TRACE(field.what);
        if (field.screen) {
            field.before();
            view = TrackerViewFixture::createView(field.screen);
            ASSERT_TRUE(view);
        }
        field.open();
        layOut();
        QQuickItem *holder = itemsNamed(view, QString::fromLatin1(field.name)).value(0);
        ASSERT_TRUE(holder && holder->isVisible());
        // A labelled field holds its text field; the others are one.
        QQuickItem *text = itemsNamed(holder, u"field"_qs).value(0, holder);
        for (const auto &input : inputs) {
            text->forceActiveFocus();
            ASSERT_TRUE(text->hasActiveFocus());
            QMetaObject::invokeMethod(text, "selectAll");
            QTest::keyClick(&m_window, Qt::Key_Backspace);
            for (const char *key = input.typed; *key; ++key)
                QTest::keyClick(&m_window, *key);
            layOut();
            EXPECT_EQ(text->property("text").toString(), input.kept) << input.typed;
        }
    }
}

// Escape closes what edits one row (an account's form, a budget's card, the rule form) and keeps the screen,
// which takes the next Escape itself.
TEST_F(ManageViewTest, EscapeClosesAnOpenFormBeforeTheScreen)
{
    AccountRecord *bank = account("Bank");
    ASSERT_TRUE(store().addRecurringRule(u"Rent"_qs, dec("900"), TransactionKind::expense, {},
        RecurringFrequency::monthly, 18, utc(2024, 3, 1), nullptr, bank, utc(2024, 3, 15)));
    QQuickItem *view = createView();
    ASSERT_TRUE(view);
    auto *screen = view->property("screen").value<ManagementScreen *>();
    auto *budgets = view->findChild<BudgetsSectionModel *>();
    auto *rules = view->findChild<RulesSectionModel *>();
    ASSERT_TRUE(screen && budgets && rules);
    NewBudgetForm &form = *budgets->newForm();
    form.chooseCategory(int(form.categoryTitles().indexOf(u"Groceries"_qs)));
    form.setLimitText(u"250"_qs);
    ASSERT_TRUE(form.add());
    layOut();
    ASSERT_FALSE(view->property("holdsEscape").toBool());

    const auto escapeCloses
        = [&](const char *what, const std::function<void()> &open, const std::function<bool()> &isOpen) {
              open();
              layOut();
              ASSERT_TRUE(isOpen()) << what;
              EXPECT_TRUE(view->property("holdsEscape").toBool()) << what;
              QTest::keyClick(view->window(), Qt::Key_Escape);
              layOut();
              EXPECT_FALSE(isOpen()) << what;
              EXPECT_FALSE(view->property("holdsEscape").toBool()) << what;
          };
    escapeCloses(
        "the account's form", [&] { screen->startEditing(bank->persistentModelID().row); },
        [&] { return screen->editingAccountKey() != 0; });
    escapeCloses(
        "the budget's card", [&] { budgets->edit(0); }, [&] { return budgets->editingRow() >= 0; });
    escapeCloses(
        "the rule form", [&] { rules->edit(0); }, [&] { return rules->form()->isOpen(); });
}

} // namespace
