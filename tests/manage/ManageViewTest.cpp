#include "BudgetEditCard.h"
#include "BudgetRecord.h"
#include "BudgetsSectionModel.h"
#include "ManagementScreen.h"
#include "NewBudgetForm.h"
#include "TrackerFixture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <memory>

namespace {

// The management screen as the panel builds it: its QML over the tracker.
class ManageViewTest : public TrackerFixture
{
protected:
    std::unique_ptr<QQuickItem> createView()
    {
        m_engine.addImportPath(u"qrc:/qt/qml"_qs);
        QQmlComponent component(&m_engine);
        component.setData("import Pennyloft.Manage\nManageView { width: 332; height: 560 }\n", QUrl());
        std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({ { u"tracker"_qs, QVariant::fromValue(&tracker()) } })));
        EXPECT_TRUE(view) << component.errorString().toStdString();
        return view;
    }

    // The text of the label of the currency menu named `menu`.
    static QString menuLabel(const QQuickItem &view, const char *menu)
    {
        const auto *item = view.findChild<QQuickItem *>(QString::fromLatin1(menu));
        const auto *label = item ? item->findChild<QObject *>(u"currencyLabel"_qs) : nullptr;
        EXPECT_TRUE(label) << menu;
        return label ? label->property("text").toString() : QString();
    }

    QQmlEngine m_engine;
};

// Each currency menu's label is what its form stores, the app currency in it as it is now: right from the
// screen's first frame and after the app currency changes in Settings.
TEST_F(ManageViewTest, CurrencyLabelsNameWhatTheFormsStoreAsTheAppCurrencyChanges)
{
    account("Bank");
    account("Euros", u"EUR"_qs);
    preferences().setMultiCurrencyEnabled(true);
    const std::unique_ptr<QQuickItem> view = createView();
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

} // namespace
