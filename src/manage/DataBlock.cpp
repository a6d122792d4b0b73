/*
 * Runs the CSV export and the two destructive actions, and reports outcomes in one message. Asking
 * to clear or erase only sets the pending action; confirm() carries it out and resets it, cancel()
 * just resets it. After an erase that leaves remains on disk, the store's signal brings the block
 * back to reword the message until they are gone or another outcome replaces it. Export needs no
 * confirmation and goes from the file chooser straight to the store.
 */
#include "DataBlock.h"

#include "AppBus.h"
#include "CalendarGrid.h"
#include "CountedNoun.h"
#include "ExpenseStore.h"
#include "Log.h"
#include "ManagementScreen.h"
#include "PreferencesStore.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QWindow>

#include <utility>

namespace {

// What of everything an erase deleted is still left in the store file or beside it, and why; empty when
// nothing is.
QString erasedDataLeft(const ExpenseStore &store)
{
    // The two can remain independently: data in the file itself, and a copy beside it. Both
    // together give two sentences, the copy alone gives one of its own.
    const QString left = store.erasedDataLeft();
    const QString copy = store.erasedCopyLeft();
    if (left.isEmpty() && copy.isEmpty())
        return {};
    QString message = QStringLiteral("Everything was deleted, but ");
    if (!left.isEmpty()) {
        message += u"your data file still holds it (" + left + u"). Pennyloft removes it as soon as "
            + (store.erasedDataHeldByAnotherProgram() ? u"the other program lets go of the file"_qs
                                                      : u"the file lets it"_qs)
            + u", or else when it quits or starts next.";
        if (!copy.isEmpty())
            message += u" A copy of it also stays beside the file (" + copy
                + u"); Pennyloft removes that as soon as it may.";
    } else {
        message += u"a copy of it stays beside your data file (" + copy
            + u"). Pennyloft removes it as soon as it may.";
    }
    return message;
}

} // namespace

// An empty chooser is replaced by the save dialog, so exportCSV() can call m_chooseFile without
// testing it; calling an empty std::function would throw.
DataBlock::DataBlock(ManagementScreen &screen, ChooseFile chooseFile, QObject *parent)
    : QObject(parent)
    , m_screen(screen)
    , m_chooseFile(chooseFile ? std::move(chooseFile) : ChooseFile(&DataBlock::chooseWithDialog))
{ }

QString DataBlock::pendingName() const
{
    switch (m_pending) {
    case PendingClear::month:
        return QStringLiteral("month");
    case PendingClear::everything:
        return QStringLiteral("everything");
    case PendingClear::none:
        break;
    }
    return QStringLiteral("none");
}

bool DataBlock::canExport() const
{
    return m_screen.started() && m_screen.store().hasTransactions();
}

bool DataBlock::canClearMonth() const
{
    return m_screen.started()
        && !m_screen.store().transactionsInMonth(m_screen.store().displayedMonth()).isEmpty();
}

QString DataBlock::confirmationTitle() const
{
    if (!m_screen.started())
        return {};
    switch (m_shown) {
    case PendingClear::month: {
        const ExpenseStore &store = m_screen.store();
        return QStringLiteral("Clear ")
            + CalendarGrid::monthTitle(
                store.displayedMonth(), store.calendar(), m_screen.tracker()->calendarSymbols())
            + u'?';
    }
    case PendingClear::everything:
        return QStringLiteral("Erase everything?");
    case PendingClear::none:
        break;
    }
    return {};
}

QString DataBlock::confirmationDetail() const
{
    if (!m_screen.started())
        return {};
    switch (m_shown) {
    case PendingClear::month: {
        const ExpenseStore &store = m_screen.store();
        const qsizetype count = store.transactionsInMonth(store.displayedMonth()).size();
        return CountedNoun::text(count, QStringLiteral("transaction"), QStringLiteral("transactions"))
            + QStringLiteral(" will be deleted — including entries a recurring rule made for that month. "
                             "This cannot be undone.");
    }
    case PendingClear::everything:
        return QStringLiteral(
            "All transactions, recurring rules, budgets, accounts and people will be deleted, "
            "and categories return to the defaults. This cannot be undone.");
    case PendingClear::none:
        break;
    }
    return {};
}

void DataBlock::askToClearMonth()
{
    if (canClearMonth())
        setPending(PendingClear::month);
}

void DataBlock::askToEraseAll()
{
    // Asked even when the ledger has no transactions, since rules, budgets, accounts and people
    // are erased too.
    setPending(PendingClear::everything);
}

void DataBlock::cancel()
{
    setPending(PendingClear::none);
}

void DataBlock::confirm()
{
    if (!m_screen.started())
        return;
    ExpenseStore &store = m_screen.store();
    switch (m_pending) {
    case PendingClear::month:
        // Clears the month displayed at this moment; none was stored when the question was asked.
        // No value means the save failed, while a count of 0 is still a success.
        if (const std::optional<int> cleared = store.clearMonth(store.displayedMonth()))
            setMessage(QStringLiteral("Cleared ")
                + CountedNoun::text(*cleared, QStringLiteral("entry"), QStringLiteral("entries")) + u'.');
        else
            setMessage(store.saveFailureMessage());
        break;
    case PendingClear::everything:
        // The refusal is asked for before anything is deleted. After it come a failed erase, a
        // complete one, and one that worked but left remains on disk.
        if (!store.eraseRefusal().isEmpty()) {
            setMessage(store.eraseRefusal());
        } else if (!store.clearAllData()) {
            setMessage(store.saveFailureMessage());
        } else if (const QString left = erasedDataLeft(store); left.isEmpty()) {
            setMessage(clearedMessage());
        } else {
            // Comes before the flag, because setMessage() sets m_awaitingRemoval to false.
            setMessage(left);
            // What is left is said again as it goes, while the outcome still reads so.
            m_awaitingRemoval = true;
            // Erasing again must not connect twice. Qt::UniqueConnection works with a member
            // function like this one, not with a lambda.
            connect(&store, &ExpenseStore::erasedDataLeftChanged, this, &DataBlock::erasedDataLeftChanged,
                Qt::UniqueConnection);
        }
        break;
    case PendingClear::none:
        return;
    }
    // Also reached after a failure, so a retry starts by asking again.
    setPending(PendingClear::none);
}

void DataBlock::exportCSV(QWindow *parent)
{
    if (!m_screen.started() || !canExport())
        return;
    // Held only around the chooser and released before the early return below, so that a cancelled
    // dialog does not leave the panel held.
    AppBus::instance().holdPanel();
    const QString path = m_chooseFile(parent);
    AppBus::instance().releasePanel();
    if (parent)
        parent->requestActivate();
    if (path.isEmpty())
        return;
    // The preference as stored: without a chosen currency, rows on accounts without a code of their own
    // have an empty Currency cell.
    const QString error = m_screen.store().exportCSVFile(path, m_screen.preferences().currencyCode());
    if (error.isEmpty()) {
        qCInfo(Log::app, "Exported the transactions as CSV");
        setMessage(QStringLiteral("Exported ") + QFileInfo(path).fileName() + u'.');
    } else {
        qCWarning(Log::app, "Could not write the CSV export: %s", qUtf8Printable(error));
        setMessage(QStringLiteral("Could not write the file: ") + error);
    }
}

QString DataBlock::chooseWithDialog(QWindow *parent)
{
    QFileDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Export CSV"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("CSV files (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // In the home folder: the process's working folder is wherever the desktop happened to start it.
    dialog.setDirectory(QDir::homePath());
    dialog.selectFile(QString::fromLatin1(suggestedFileName));
    // Above the panel, which stays on top of everything else.
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (parent) {
        // Creates the native window; until then windowHandle() is null and the next line would
        // dereference it.
        dialog.winId();
        dialog.windowHandle()->setTransientParent(parent);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void DataBlock::setPending(PendingClear pending)
{
    if (m_pending == pending)
        return;
    m_pending = pending;
    if (pending != PendingClear::none)
        m_shown = pending;
    // Emitted before the request, so that the title and detail already belong to the new action
    // when the view reacts to it. Asking twice for the same action returns above and requests
    // nothing.
    emit changed();
    if (pending != PendingClear::none)
        emit confirmationRequested();
}

void DataBlock::erasedDataLeftChanged()
{
    // The connection outlives the message it was made for; once an export or a clear has set
    // another outcome, this leaves it alone.
    if (!m_awaitingRemoval || !m_screen.started())
        return;
    const QString left = erasedDataLeft(m_screen.store());
    setMessage(left.isEmpty() ? clearedMessage() : left);
    // Set after setMessage(), which has just reset it. While something is left, the next signal is
    // heeded too; once nothing is, later ones are ignored.
    m_awaitingRemoval = !left.isEmpty();
}

QString DataBlock::clearedMessage()
{
    return QStringLiteral("All data cleared.");
}

void DataBlock::setMessage(const QString &message)
{
    m_awaitingRemoval = false;
    m_message = message;
    emit changed();
}
