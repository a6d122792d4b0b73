#pragma once

#include "ArmedDelete.h"
#include "DataBlock.h"
#include "ExpenseTracker.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

class AccountRecord;
class CategoryRecord;
class ExpenseStore;
class PersonRecord;
class PreferencesStore;
class QWindow;

// The "Accounts & Categories" screen's view state: built when the tracker enters its management route and
// dropped when it leaves, so every visit starts from the defaults. Records it holds (the account being
// edited, the armed category) are resolved on every read: one deleted meanwhile counts as none, and nothing
// is saved onto it. Main thread only.
class ManagementScreen : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(ExpenseTracker *tracker READ tracker WRITE setTracker NOTIFY trackerChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(DataBlock *data READ data CONSTANT)

    // Shared by the sections.
    Q_PROPERTY(QString resolvedAppCurrency READ resolvedAppCurrency NOTIFY changed)
    Q_PROPERTY(bool speaksMultiple READ speaksMultiple NOTIFY changed)
    Q_PROPERTY(bool multiCurrencyEnabled READ multiCurrencyEnabled NOTIFY changed)
    Q_PROPERTY(QString appCurrencyChoice READ appCurrencyChoice NOTIFY changed)
    Q_PROPERTY(QStringList currencyCodes READ currencyCodes CONSTANT)
    Q_PROPERTY(QStringList currencyMenuTitles READ currencyMenuTitles NOTIFY changed)

    // Accounts.
    Q_PROPERTY(QVariantList accountRows READ accountRows NOTIFY rowsChanged)
    Q_PROPERTY(QString newAccountName READ newAccountName WRITE setNewAccountName NOTIFY changed)
    Q_PROPERTY(QString newAccountBalanceText READ newAccountBalanceText WRITE setNewAccountBalanceText NOTIFY
            changed)
    Q_PROPERTY(QString newAccountCurrency READ newAccountCurrency WRITE setNewAccountCurrency NOTIFY changed)
    Q_PROPERTY(bool canAddAccount READ canAddAccount NOTIFY changed)
    Q_PROPERTY(bool isEditingAccount READ isEditingAccount NOTIFY changed)
    Q_PROPERTY(qint64 editingAccountKey READ editingAccountKey NOTIFY changed)
    Q_PROPERTY(QString editAccountName READ editAccountName WRITE setEditAccountName NOTIFY changed)
    Q_PROPERTY(QString editAccountBalanceText READ editAccountBalanceText WRITE setEditAccountBalanceText
            NOTIFY changed)
    Q_PROPERTY(
        QString editAccountCurrency READ editAccountCurrency WRITE setEditAccountCurrency NOTIFY changed)
    Q_PROPERTY(bool canSaveAccount READ canSaveAccount NOTIFY changed)
    Q_PROPERTY(QString editCurrencyNote READ editCurrencyNote NOTIFY changed)
    Q_PROPERTY(QString accountMessage READ accountMessage NOTIFY changed)

    // People.
    Q_PROPERTY(QVariantList personRows READ personRows NOTIFY rowsChanged)
    Q_PROPERTY(QString newPersonName READ newPersonName WRITE setNewPersonName NOTIFY changed)
    Q_PROPERTY(bool canAddPerson READ canAddPerson NOTIFY changed)
    Q_PROPERTY(QString personMessage READ personMessage NOTIFY changed)

    // Categories.
    Q_PROPERTY(QVariantList categoryRows READ categoryRows NOTIFY rowsChanged)
    Q_PROPERTY(QString newCategoryName READ newCategoryName WRITE setNewCategoryName NOTIFY changed)
    Q_PROPERTY(QString newCategorySymbol READ newCategorySymbol WRITE setNewCategorySymbol NOTIFY changed)
    Q_PROPERTY(bool newCategoryIsIncome READ newCategoryIsIncome WRITE setNewCategoryIsIncome NOTIFY changed)
    Q_PROPERTY(QStringList pickerSymbols READ pickerSymbols CONSTANT)
    Q_PROPERTY(QStringList pickerSymbolTitles READ pickerSymbolTitles CONSTANT)
    Q_PROPERTY(bool canAddCategory READ canAddCategory NOTIFY changed)
    Q_PROPERTY(QString categoryMessage READ categoryMessage NOTIFY changed)
    Q_PROPERTY(qint64 armedCategoryKey READ armedCategoryKey NOTIFY changed)
    Q_PROPERTY(QString armedCategoryDetail READ armedCategoryDetail NOTIFY changed)

public:
    // The data block's card is scrolled into view this long after it was asked for, once it is laid out.
    static constexpr std::chrono::milliseconds confirmationScrollDelay { 280 };

    struct Options {
        // Starts the two-tap delete's disarm timers; empty uses real timers.
        ArmedDelete::Schedule schedule;
        // Asks where to export; empty when the user cancels. Empty uses the save dialog.
        std::function<QString(QWindow *parent)> chooseExportFile;
    };

    // For the view, which gives the tracker before it completes.
    explicit ManagementScreen(QObject *parent = nullptr);
    // The tracker must outlive the screen.
    ManagementScreen(ExpenseTracker &tracker, Options options, QObject *parent = nullptr);
    ~ManagementScreen() override;

    ExpenseTracker *tracker() const { return m_tracker; }
    void setTracker(ExpenseTracker *tracker);
    QString title() const { return QStringLiteral("Accounts & Categories"); }
    DataBlock *data() const { return m_data; }

    // Whether it has its tracker with the tracker's store and preferences; until then it shows nothing and
    // changes nothing.
    bool started() const;
    ExpenseStore &store() const;
    PreferencesStore &preferences() const;
    const Locale &locale() const;

    // The header's Back.
    Q_INVOKABLE void close();

    // The preference's currency, resolved: what an account or budget without a code of its own counts in.
    QString resolvedAppCurrency() const;
    // The accounts count in two or more currencies.
    bool speaksMultiple() const;
    bool multiCurrencyEnabled() const;
    // "Same as app setting (XXX)": the currency menu's first item.
    QString appCurrencyChoice() const;
    QStringList currencyCodes() const;
    // The menu's items: the app-currency choice, then the codes' labels.
    QStringList currencyMenuTitles() const;
    // "EUR — Euro" style label of a code; the app-currency choice for "".
    Q_INVOKABLE QString currencyLabel(const QString &code) const;

    // Accounts: rows of { key, name, hue, balance, negative, currencyTag }.
    QVariantList accountRows() const;
    QString newAccountName() const { return m_newAccountName; }
    void setNewAccountName(const QString &text) { setText(m_newAccountName, text); }
    QString newAccountBalanceText() const { return m_newAccountBalanceText; }
    void setNewAccountBalanceText(const QString &text) { setText(m_newAccountBalanceText, text); }
    QString newAccountCurrency() const { return m_newAccountCurrency; }
    void setNewAccountCurrency(const QString &code) { setText(m_newAccountCurrency, code); }
    bool canAddAccount() const;
    Q_INVOKABLE void addAccount();
    // Opens the edit form on the account with that key, dropping unsaved text of another.
    Q_INVOKABLE void startEditing(qint64 key);
    void startEditing(AccountRecord *account);
    AccountRecord *editingAccount() const;
    bool isEditingAccount() const { return editingAccount() != nullptr; }
    // The key of the account whose row shows the edit form; 0 for none.
    qint64 editingAccountKey() const;
    QString editAccountName() const { return m_editAccountName; }
    void setEditAccountName(const QString &text) { setText(m_editAccountName, text); }
    QString editAccountBalanceText() const { return m_editAccountBalanceText; }
    void setEditAccountBalanceText(const QString &text) { setText(m_editAccountBalanceText, text); }
    QString editAccountCurrency() const { return m_editAccountCurrency; }
    void setEditAccountCurrency(const QString &code) { setText(m_editAccountCurrency, code); }
    bool canSaveAccount() const;
    // "Currency: EUR · multi-currency is off in Settings" while the setting is off and the account has a
    // code.
    QString editCurrencyNote() const;
    Q_INVOKABLE void saveAccount();
    Q_INVOKABLE void cancelEditing();
    Q_INVOKABLE void deleteAccount(qint64 key);
    void deleteAccount(AccountRecord *account);
    // The refusal of the last account delete, or why a change could not be saved; empty shows nothing.
    QString accountMessage() const;
    QString accountDeleteBlocked() const { return m_accountDeleteBlocked; }

    // People: rows of { key, name, hue, count }.
    QVariantList personRows() const;
    QString newPersonName() const { return m_newPersonName; }
    void setNewPersonName(const QString &text) { setText(m_newPersonName, text); }
    bool canAddPerson() const;
    Q_INVOKABLE void addPerson();
    Q_INVOKABLE void deletePerson(qint64 key);
    void deletePerson(PersonRecord *person);
    QString personMessage() const;
    QString personDeleteBlocked() const { return m_personDeleteBlocked; }
    // "1 expense", "0 expenses".
    static QString expenseCount(qsizetype count);

    // Categories: rows of { key, name, symbol, hue, isIncome, badge }.
    QVariantList categoryRows() const;
    QString newCategoryName() const { return m_newCategoryName; }
    void setNewCategoryName(const QString &text) { setText(m_newCategoryName, text); }
    QString newCategorySymbol() const { return m_newCategorySymbol; }
    void setNewCategorySymbol(const QString &symbol) { setText(m_newCategorySymbol, symbol); }
    bool newCategoryIsIncome() const { return m_newCategoryIsIncome; }
    void setNewCategoryIsIncome(bool income);
    QStringList pickerSymbols() const;
    // The symbol menu's item titles: each name with every "." a blank.
    QStringList pickerSymbolTitles() const;
    bool canAddCategory() const;
    Q_INVOKABLE void addCategory();
    // The category's two-tap delete: the first press arms it (another category's armed delete moves here),
    // a second press while armed deletes.
    Q_INVOKABLE void pressCategoryDelete(qint64 key);
    void pressCategoryDelete(CategoryRecord *category);
    CategoryRecord *armedCategory() const;
    // The key of the category whose delete is armed; 0 for none.
    qint64 armedCategoryKey() const;
    QString armedCategoryDetail() const { return categoryDeleteDetail(armedCategory()); }
    // What goes with the category: "3 transactions lose this category; 1 budget is deleted."
    QString categoryDeleteDetail(const CategoryRecord *category) const;
    QString categoryMessage() const { return m_categoryMessage; }

    // QQmlParserStatus
    void classBegin() override { }
    void componentComplete() override;

signals:
    void trackerChanged();
    void changed();
    // The lists' rows; typing in a field changes only `changed`, so the rows keep their focus.
    void rowsChanged();
    // The data block asked for a confirmation a moment ago: the page scrolls its card into view.
    void scrollToConfirmation();

private:
    ManagementScreen(Options options, QObject *parent);
    void start();
    void setText(QString &field, const QString &text);
    // The rows and everything else follow the ledger and the view state.
    void refresh();
    template<class T> T *recordWithKey(const QList<T *> &records, qint64 key) const;
    QString noteSave(bool succeeded) const;
    // Deletes an account or a person; a refusal names it in `blocked`, a failed save goes to `saveError`.
    template<class T> void removeRefusable(T *record, QString &blocked, QString &saveError);

    QPointer<ExpenseTracker> m_tracker;
    Options m_options;
    bool m_started = false;
    DataBlock *m_data = nullptr;
    ArmedDelete *m_categoryDelete = nullptr;

    QString m_newAccountName;
    QString m_newAccountBalanceText;
    QString m_newCategoryName;
    QString m_newCategorySymbol = QStringLiteral("tag");
    bool m_newCategoryIsIncome = false;
    QString m_accountDeleteBlocked;
    QString m_newPersonName;
    QString m_personDeleteBlocked;
    AccountRecord *m_editingAccount = nullptr;
    QString m_editAccountName;
    QString m_editAccountBalanceText;
    QString m_newAccountCurrency;
    QString m_editAccountCurrency;
    CategoryRecord *m_armedCategory = nullptr;
    // "Couldn't save: …" of the section's last change, cleared by its next success.
    QString m_accountSaveError;
    QString m_personSaveError;
    QString m_categoryMessage;
};
