/*
 * Turns the store's categories, people and accounts into chip rows, applies taps on them to the
 * editor's draft, and adds new records from the inline rows. A tap or a successful add changes the
 * draft and then calls the editor's refresh, which comes back to refresh() here to rebuild the
 * chips from the draft and the store. The chips are thus a result of the draft, not a second place
 * that holds the selection. Calls that reach the draft, store or preferences need a started
 * editor.
 */
#include "EditorChoosers.h"

#include "AccountRecord.h"
#include "CategoryRecord.h"
#include "DefaultCategories.h"
#include "EditorChipModel.h"
#include "ExpenseStore.h"
#include "MoneyFormat.h"
#include "PersonRecord.h"
#include "PreferencesStore.h"
#include "TransactionDraft.h"
#include "TransactionEditor.h"

namespace {

const QString defaultCategorySymbol = QStringLiteral("tag");

// Add buttons wait for a name the store would keep as something.
bool hasName(const QString &name)
{
    return !ExpenseStore::isBlank(name);
}

// The first character of the name in upper case, a character outside the basic plane included.
QString initial(const QString &name)
{
    if (name.isEmpty())
        return {};
    // A character outside the basic plane takes two UTF-16 units, so both are kept; the size check
    // keeps a lone high surrogate from asking for a second unit.
    const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}

EditorChipModel::Chip chip(
    const Record *record, const QString &label, const QString &icon, CategoryHue hue, bool isSelected)
{
    EditorChipModel::Chip made;
    made.record = record;
    made.label = label;
    made.icon = icon;
    made.hue = hue;
    made.isSelected = isSelected;
    return made;
}

// People are pills with their initial, selected in the accent colour.
EditorChipModel::Chip personChip(const Record *record, const QString &label, const QString &icon,
    CategoryHue hue, const QString &avatar, bool isSelected)
{
    EditorChipModel::Chip made = chip(record, label, icon, hue, isSelected);
    made.isPill = true;
    made.avatar = avatar;
    made.selectsInAccent = true;
    return made;
}

Decimal startingBalance(const QString &text)
{
    // Empty or unreadable text gives a default Decimal, so a mistyped balance does not hold up the
    // add.
    return MoneyFormat::parse(text).value_or(Decimal());
}

} // namespace

// The editor builds this object from its own initialiser list, before it has a tracker, so just
// the reference is kept here and nothing is called on it. The models are children of this object
// and go with it.
EditorChoosers::EditorChoosers(TransactionEditor &editor)
    : QObject(&editor)
    , m_editor(editor)
    , m_categoryChips(new EditorChipModel(this))
    , m_personChips(new EditorChipModel(this))
    , m_accountChips(new EditorChipModel(this))
    , m_toAccountChips(new EditorChipModel(this))
    , m_newCategorySymbol(defaultCategorySymbol)
{ }

// Writes the fields directly instead of through the setters, so one changed() covers them all. The
// chips are left alone; the editor's startOver calls refresh right after this.
void EditorChoosers::reset()
{
    m_showNewCategoryRow = false;
    m_newCategoryName.clear();
    m_newCategorySymbol = defaultCategorySymbol;
    m_showNewPersonRow = false;
    m_newPersonName.clear();
    m_showNewAccountRow = false;
    m_newAccountName.clear();
    m_newAccountBalanceText.clear();
    m_newAccountCurrency.clear();
    m_showNewToAccountRow = false;
    m_newToAccountName.clear();
    m_newToAccountBalanceText.clear();
    emit changed();
}

// Emits changed() even when no field here moved, because canAddCategory, showsAccountHint, the
// currency menu and others also depend on the editor, store and preferences. The editor calls this
// after checking that it has started.
void EditorChoosers::refresh()
{
    refreshCategories();
    refreshPeople();
    refreshAccounts();
    emit changed();
}

void EditorChoosers::refreshCategories()
{
    const TransactionDraft &draft = m_editor.draft();
    const bool incomeSide = draft.kind() == TransactionKind::income;
    // Rebuilt in step with the chips, so that tapCategory can turn a row back into its record; the
    // two lists must keep the same order and length.
    m_shownCategories.clear();
    QList<EditorChipModel::Chip> chips;
    for (CategoryRecord *category : m_editor.store().categories()) {
        if (category->isIncome() != incomeSide)
            continue;
        m_shownCategories.append(category);
        chips.append(chip(
            category, category->name(), category->symbol(), category->hue(), draft.category() == category));
    }
    m_categoryChips->setChips(chips);
}

void EditorChoosers::refreshPeople()
{
    const TransactionDraft &draft = m_editor.draft();
    // Self leads the list with no record behind it and is selected while the draft has no person.
    // It moves each person one row down from their place in the store, which tapPerson undoes.
    QList<EditorChipModel::Chip> chips { personChip(nullptr, QStringLiteral("Self"),
        QStringLiteral("person.fill"), CategoryHue::pink, {}, draft.person() == nullptr) };
    for (PersonRecord *person : m_editor.store().people()) {
        chips.append(personChip(person, person->name(), QStringLiteral("person"), person->hue(),
            initial(person->name()), draft.person() == person));
    }
    m_personChips->setChips(chips);
}

void EditorChoosers::refreshAccounts()
{
    const TransactionDraft &draft = m_editor.draft();
    const AccountRecord *from = draft.account();
    const AccountRecord *to = draft.toAccount();
    QList<EditorChipModel::Chip> accounts;
    QList<EditorChipModel::Chip> toAccounts;
    m_shownToAccounts.clear();
    for (AccountRecord *account : m_editor.store().accounts()) {
        accounts.append(
            chip(account, account->name(), QStringLiteral("creditcard"), account->hue(), from == account));
        // The from-account is not offered as a target, so rows here can differ from the store's.
        // With accounts A, B, C and B as the source, the to-chips are A at row 0 and C at row 1,
        // which is why m_shownToAccounts is kept.
        if (account == from)
            continue;
        m_shownToAccounts.append(account);
        toAccounts.append(chip(
            account, account->name(), QStringLiteral("arrow.right.circle"), account->hue(), to == account));
    }
    m_accountChips->setChips(accounts);
    m_toAccountChips->setChips(toAccounts);
}

bool EditorChoosers::showsAccountHint() const
{
    return m_editor.started() && m_editor.store().accounts().isEmpty();
}

void EditorChoosers::tapCategory(int row)
{
    // Rows count within the shown side, income or expense, and not within the store's full list.
    if (!m_editor.started() || row < 0 || row >= m_shownCategories.size())
        return;
    CategoryRecord *category = m_shownCategories.at(row);
    TransactionDraft &draft = m_editor.draft();
    // Tapping the selected category again clears it.
    draft.setCategory(draft.category() == category ? nullptr : category);
    draftEdited();
}

void EditorChoosers::tapPerson(int row)
{
    if (!m_editor.started())
        return;
    const QList<PersonRecord *> &people = m_editor.store().people();
    // Row 0 is the user's own "Self".
    if (row < 0 || row > people.size())
        return;
    // With two people the valid rows are 0 to 2: row 0 clears the person and row 2 picks
    // people.at(1). That is why the check above lets row equal the size.
    m_editor.draft().setPerson(row == 0 ? nullptr : people.at(row - 1));
    draftEdited();
}

void EditorChoosers::tapAccount(int row)
{
    if (!m_editor.started())
        return;
    // The account chips show the store's accounts unfiltered and in order, so the row indexes that
    // list directly.
    const QList<AccountRecord *> &accounts = m_editor.store().accounts();
    if (row < 0 || row >= accounts.size())
        return;
    TransactionDraft &draft = m_editor.draft();
    AccountRecord *account = accounts.at(row);
    draft.setAccount(account);
    // Choosing the current target as the source clears the target, since a transfer needs two
    // different accounts and the to-chips are about to drop this one.
    if (draft.toAccount() == account)
        draft.setToAccount(nullptr);
    draftEdited();
}

void EditorChoosers::tapToAccount(int row)
{
    if (!m_editor.started() || row < 0 || row >= m_shownToAccounts.size())
        return;
    m_editor.draft().setToAccount(m_shownToAccounts.at(row));
    draftEdited();
}

// Goes through the editor rather than refreshing here, so that the editor's own properties, such
// as its validity and currency, are announced along with the chips.
void EditorChoosers::draftEdited()
{
    m_editor.refresh();
}

// Takes the field by reference, so one routine serves the row flags. Writing the same value emits
// nothing, which keeps a QML binding that writes back from setting off another round.
void EditorChoosers::setFlag(bool &flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    emit changed();
}

void EditorChoosers::setText(QString &field, const QString &text)
{
    if (field == text)
        return;
    field = text;
    emit changed();
}

void EditorChoosers::setShowNewCategoryRow(bool show)
{
    setFlag(m_showNewCategoryRow, show);
}

void EditorChoosers::setNewCategoryName(const QString &name)
{
    setText(m_newCategoryName, name);
}

void EditorChoosers::setNewCategorySymbol(const QString &symbol)
{
    setText(m_newCategorySymbol, symbol);
}

bool EditorChoosers::canAddCategory() const
{
    return m_editor.started() && hasName(m_newCategoryName);
}

const QStringList &EditorChoosers::pickerSymbols() const
{
    return DefaultCategories::pickerSymbols();
}

QStringList EditorChoosers::pickerSymbolLabels() const
{
    return DefaultCategories::pickerSymbolTitles();
}

bool EditorChoosers::addNewCategory()
{
    if (!canAddCategory())
        return false;
    // A transfer counts as the expense side here, the same split refreshCategories makes, so the
    // new category lands among the chips on show.
    const bool isIncome = m_editor.draft().kind() == TransactionKind::income;
    // The symbol stays for the next category.
    return settleAdd(m_editor.store().addCategory(m_newCategoryName, m_newCategorySymbol, isIncome),
        &TransactionDraft::setCategory, { &m_newCategoryName }, m_showNewCategoryRow);
}

void EditorChoosers::setShowNewPersonRow(bool show)
{
    setFlag(m_showNewPersonRow, show);
}

void EditorChoosers::setNewPersonName(const QString &name)
{
    setText(m_newPersonName, name);
}

bool EditorChoosers::canAddPerson() const
{
    return m_editor.started() && hasName(m_newPersonName);
}

bool EditorChoosers::addNewPerson()
{
    if (!canAddPerson())
        return false;
    return settleAdd(m_editor.store().addPerson(m_newPersonName), &TransactionDraft::setPerson,
        { &m_newPersonName }, m_showNewPersonRow);
}

void EditorChoosers::setShowNewAccountRow(bool show)
{
    setFlag(m_showNewAccountRow, show);
}

void EditorChoosers::setNewAccountName(const QString &name)
{
    setText(m_newAccountName, name);
}

void EditorChoosers::setNewAccountBalanceText(const QString &text)
{
    setText(m_newAccountBalanceText, text);
}

bool EditorChoosers::canAddAccount() const
{
    return m_editor.started() && hasName(m_newAccountName);
}

bool EditorChoosers::showsCurrencyMenu() const
{
    return m_editor.started() && m_editor.preferences().multiCurrencyEnabled();
}

QString EditorChoosers::appSettingCode() const
{
    if (!m_editor.started())
        return {};
    return MoneyFormat::resolvedCurrencyCode(m_editor.preferences().currencyCode(), locale());
}

// Reads the tracker without a check, so callers must have seen started() return true first.
const Locale &EditorChoosers::locale() const
{
    return m_editor.tracker()->options().locale;
}

QStringList EditorChoosers::currencyMenuLabels() const
{
    if (!m_editor.started())
        return {};
    return MoneyFormat::currencyMenuLabels(appSettingCode(), locale());
}

// Entry 0 is the app setting and the common codes follow, so the code at position 2 is entry 3. A
// code missing from the list gives indexOf -1 and so also ends at entry 0.
int EditorChoosers::currencyMenuIndex() const
{
    return m_newAccountCurrency.isEmpty()
        ? 0
        : int(MoneyFormat::commonCurrencyCodes().indexOf(m_newAccountCurrency)) + 1;
}

QString EditorChoosers::currencyMenuTitle() const
{
    return m_newAccountCurrency.isEmpty() ? appSettingCode() : m_newAccountCurrency;
}

void EditorChoosers::chooseNewAccountCurrency(int entry)
{
    const QStringList &codes = MoneyFormat::commonCurrencyCodes();
    // One more entry than there are codes is valid, because of the app setting at 0; entry 1 is
    // codes.at(0). Anything outside is ignored.
    if (entry < 0 || entry > codes.size())
        return;
    setText(m_newAccountCurrency, entry == 0 ? QString() : codes.at(entry - 1));
}

bool EditorChoosers::addNewAccount()
{
    if (!canAddAccount())
        return false;
    // A code of its own only while accounts may carry one (the menu shows); the store keeps "" as none.
    const QString currency = showsCurrencyMenu() ? m_newAccountCurrency : QString();
    return settleAdd(
        m_editor.store().addAccount(m_newAccountName, startingBalance(m_newAccountBalanceText), currency),
        &TransactionDraft::setAccount, { &m_newAccountName, &m_newAccountBalanceText, &m_newAccountCurrency },
        m_showNewAccountRow);
}

void EditorChoosers::setShowNewToAccountRow(bool show)
{
    setFlag(m_showNewToAccountRow, show);
}

void EditorChoosers::setNewToAccountName(const QString &name)
{
    setText(m_newToAccountName, name);
}

void EditorChoosers::setNewToAccountBalanceText(const QString &text)
{
    setText(m_newToAccountBalanceText, text);
}

bool EditorChoosers::canAddToAccount() const
{
    return m_editor.started() && hasName(m_newToAccountName);
}

bool EditorChoosers::addNewToAccount()
{
    if (!canAddToAccount())
        return false;
    // The to-account row has no currency menu, so no code is passed for the new account.
    return settleAdd(m_editor.store().addAccount(
                         m_newToAccountName, startingBalance(m_newToAccountBalanceText), std::nullopt),
        &TransactionDraft::setToAccount, { &m_newToAccountName, &m_newToAccountBalanceText },
        m_showNewToAccountRow);
}

// The shared end of the four adds. The caller has already asked the store for the record and
// passes the result, the draft setter that selects it, the fields to empty and the flag of the
// open row. A null record means the save failed.
template<class Made>
bool EditorChoosers::settleAdd(Made *made, void (TransactionDraft::*select)(Made *),
    std::initializer_list<QString *> typed, bool &rowOpen)
{
    // Reported in both cases: a failure shows its message, and a success takes away the one an
    // earlier failure left.
    m_editor.noteSave(made != nullptr);
    // A failed save keeps the row open with what was typed, so that trying again is one press.
    if (!made)
        return false;
    (m_editor.draft().*select)(made);
    // Cleared directly, without setText, so the emptied texts, the closed row and the new
    // selection are announced together by draftEdited below.
    for (QString *text : typed)
        text->clear();
    rowOpen = false;
    draftEdited();
    return true;
}
