#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <initializer_list>

class AccountRecord;
class Locale;
class CategoryRecord;
class EditorChipModel;
class TransactionDraft;
class TransactionEditor;

// The editor's chooser sections (category, person, account, to-account) as chips, and the rows under them
// that create a missing category, person or account on the spot and select it in the draft. Typed texts
// outlive closing a row and go with the editor.
class EditorChoosers : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the transaction editor.")
    Q_PROPERTY(EditorChipModel *categoryChips READ categoryChips CONSTANT)
    Q_PROPERTY(EditorChipModel *personChips READ personChips CONSTANT)
    Q_PROPERTY(EditorChipModel *accountChips READ accountChips CONSTANT)
    Q_PROPERTY(EditorChipModel *toAccountChips READ toAccountChips CONSTANT)
    Q_PROPERTY(bool showsAccountHint READ showsAccountHint NOTIFY changed)

    Q_PROPERTY(bool showNewCategoryRow READ showNewCategoryRow WRITE setShowNewCategoryRow NOTIFY changed)
    Q_PROPERTY(QString newCategoryName READ newCategoryName WRITE setNewCategoryName NOTIFY changed)
    Q_PROPERTY(QString newCategorySymbol READ newCategorySymbol WRITE setNewCategorySymbol NOTIFY changed)
    Q_PROPERTY(bool canAddCategory READ canAddCategory NOTIFY changed)
    Q_PROPERTY(QStringList pickerSymbols READ pickerSymbols CONSTANT)
    Q_PROPERTY(QStringList pickerSymbolLabels READ pickerSymbolLabels CONSTANT)

    Q_PROPERTY(bool showNewPersonRow READ showNewPersonRow WRITE setShowNewPersonRow NOTIFY changed)
    Q_PROPERTY(QString newPersonName READ newPersonName WRITE setNewPersonName NOTIFY changed)
    Q_PROPERTY(bool canAddPerson READ canAddPerson NOTIFY changed)

    Q_PROPERTY(bool showNewAccountRow READ showNewAccountRow WRITE setShowNewAccountRow NOTIFY changed)
    Q_PROPERTY(QString newAccountName READ newAccountName WRITE setNewAccountName NOTIFY changed)
    Q_PROPERTY(QString newAccountBalanceText READ newAccountBalanceText WRITE setNewAccountBalanceText NOTIFY
            changed)
    Q_PROPERTY(QString newAccountCurrency READ newAccountCurrency NOTIFY changed)
    Q_PROPERTY(bool canAddAccount READ canAddAccount NOTIFY changed)
    Q_PROPERTY(bool showsCurrencyMenu READ showsCurrencyMenu NOTIFY changed)
    Q_PROPERTY(QStringList currencyMenuLabels READ currencyMenuLabels NOTIFY changed)
    Q_PROPERTY(int currencyMenuIndex READ currencyMenuIndex NOTIFY changed)
    Q_PROPERTY(QString currencyMenuTitle READ currencyMenuTitle NOTIFY changed)

    Q_PROPERTY(bool showNewToAccountRow READ showNewToAccountRow WRITE setShowNewToAccountRow NOTIFY changed)
    Q_PROPERTY(QString newToAccountName READ newToAccountName WRITE setNewToAccountName NOTIFY changed)
    Q_PROPERTY(QString newToAccountBalanceText READ newToAccountBalanceText WRITE setNewToAccountBalanceText
            NOTIFY changed)
    Q_PROPERTY(bool canAddToAccount READ canAddToAccount NOTIFY changed)

public:
    explicit EditorChoosers(TransactionEditor &editor);

    EditorChipModel *categoryChips() const { return m_categoryChips; }
    EditorChipModel *personChips() const { return m_personChips; }
    EditorChipModel *accountChips() const { return m_accountChips; }
    EditorChipModel *toAccountChips() const { return m_toAccountChips; }
    // "Create your first account…" while the ledger has no account.
    bool showsAccountHint() const;

    // A category chip toggles; person, account and to-account chips only set.
    Q_INVOKABLE void tapCategory(int row);
    Q_INVOKABLE void tapPerson(int row);
    Q_INVOKABLE void tapAccount(int row);
    Q_INVOKABLE void tapToAccount(int row);

    bool showNewCategoryRow() const { return m_showNewCategoryRow; }
    void setShowNewCategoryRow(bool show);
    QString newCategoryName() const { return m_newCategoryName; }
    void setNewCategoryName(const QString &name);
    QString newCategorySymbol() const { return m_newCategorySymbol; }
    void setNewCategorySymbol(const QString &symbol);
    bool canAddCategory() const;
    const QStringList &pickerSymbols() const;
    // Each symbol's name with its dots as spaces.
    QStringList pickerSymbolLabels() const;
    Q_INVOKABLE bool addNewCategory();

    bool showNewPersonRow() const { return m_showNewPersonRow; }
    void setShowNewPersonRow(bool show);
    QString newPersonName() const { return m_newPersonName; }
    void setNewPersonName(const QString &name);
    bool canAddPerson() const;
    Q_INVOKABLE bool addNewPerson();

    bool showNewAccountRow() const { return m_showNewAccountRow; }
    void setShowNewAccountRow(bool show);
    QString newAccountName() const { return m_newAccountName; }
    void setNewAccountName(const QString &name);
    QString newAccountBalanceText() const { return m_newAccountBalanceText; }
    void setNewAccountBalanceText(const QString &text);
    // Empty: the app currency.
    QString newAccountCurrency() const { return m_newAccountCurrency; }
    bool canAddAccount() const;
    // Accounts may carry their own currency only while the multi-currency preference is on.
    bool showsCurrencyMenu() const;
    // "Same as app setting (USD)", then each common currency's label.
    QStringList currencyMenuLabels() const;
    // The entry of `currencyMenuLabels` in force, which the menu opens on.
    int currencyMenuIndex() const;
    // The chosen code, or the app's while none is chosen.
    QString currencyMenuTitle() const;
    // An entry of the currency menu: 0 for the app setting, then the common codes in their order.
    Q_INVOKABLE void chooseNewAccountCurrency(int entry);
    Q_INVOKABLE bool addNewAccount();

    bool showNewToAccountRow() const { return m_showNewToAccountRow; }
    void setShowNewToAccountRow(bool show);
    QString newToAccountName() const { return m_newToAccountName; }
    void setNewToAccountName(const QString &name);
    QString newToAccountBalanceText() const { return m_newToAccountBalanceText; }
    void setNewToAccountBalanceText(const QString &text);
    bool canAddToAccount() const;
    Q_INVOKABLE bool addNewToAccount();

    // Back to the state the editor opens with.
    void reset();
    void refresh();

signals:
    void changed();

private:
    // The code an account without one of its own counts in, as the preference gives it.
    QString appSettingCode() const;
    const Locale &locale() const;
    void refreshCategories();
    void refreshPeople();
    void refreshAccounts();
    void setFlag(bool &flag, bool value);
    void setText(QString &field, const QString &text);
    // Tells the editor the draft changed.
    void draftEdited();
    // After an add: the record made is selected in the draft, and its row empties and closes.
    template<class Made>
    bool settleAdd(Made *made, void (TransactionDraft::*select)(Made *),
        std::initializer_list<QString *> typed, bool &rowOpen);

    TransactionEditor &m_editor;
    EditorChipModel *m_categoryChips;
    EditorChipModel *m_personChips;
    EditorChipModel *m_accountChips;
    EditorChipModel *m_toAccountChips;
    // The records behind the chips, row by row.
    QList<CategoryRecord *> m_shownCategories;
    QList<AccountRecord *> m_shownToAccounts;

    bool m_showNewCategoryRow = false;
    QString m_newCategoryName;
    QString m_newCategorySymbol;
    bool m_showNewPersonRow = false;
    QString m_newPersonName;
    bool m_showNewAccountRow = false;
    QString m_newAccountName;
    QString m_newAccountBalanceText;
    QString m_newAccountCurrency;
    bool m_showNewToAccountRow = false;
    QString m_newToAccountName;
    QString m_newToAccountBalanceText;
};
