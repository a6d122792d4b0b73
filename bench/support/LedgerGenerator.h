#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>

class ExpenseStore;

// A made-up ledger of a given shape, for benchmarks: deterministic for a seed, with transfers, people,
// rule-made transactions and names worth searching for.
struct LedgerShape {
    // How the names and notes repeat: `repeated` draws two words from a short list (a few thousand distinct
    // names per 100,000 transactions); `distinct` writes them as a person types them, most of them once only.
    enum class Texts { repeated, distinct };

    int transactions = 100'000;
    int years = 10;
    int accounts = 10;
    int categories = 60; // the 43 defaults and more
    int people = 10;
    int rules = 20;
    int budgets = 20;
    quint32 seed = 20240315;
    Texts texts = Texts::repeated;
    // The moment the ledger runs up to.
    QDateTime end = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
};

namespace LedgerGenerator {

// "repeated" or "distinct".
const char *textsName(LedgerShape::Texts texts);
// From those names; none for another.
std::optional<LedgerShape::Texts> textsNamed(const QString &name);

// Writes a new store file of that shape at `path`, which must not exist. False, with the reason, on failure.
bool write(const QString &path, const LedgerShape &shape, QString *error);

// Writes the same records as a HomeBank file (.xhb) at `path`, which must not exist, for comparing with that
// application. False, with the reason, on failure.
bool writeHomeBank(const QString &path, const LedgerShape &shape, QString *error);

// Writes a ledger of that shape at `path` and opens it as of `now`, under a calendar in `zone` and the en_US
// order of names; ends the program when the ledger cannot be written.
std::unique_ptr<ExpenseStore> writeAndOpen(
    const QString &path, const LedgerShape &shape, const QDateTime &now, const QTimeZone &zone);

} // namespace LedgerGenerator
