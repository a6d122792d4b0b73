#include "LedgerGenerator.h"

#include "AccountRecord.h"
#include "BudgetRecord.h"
#include "CategoryRecord.h"
#include "DefaultCategories.h"
#include "ExpenseStore.h"
#include "ModelContext.h"
#include "PersonRecord.h"
#include "RecurringRule.h"
#include "TransactionRecord.h"

#include <QList>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const QStringList &words()
{
    static const QStringList list = QStringLiteral(
        "Coffee Bakery Market Pharmacy Cinema Taxi Train Bus Fuel Parking Lunch Dinner Breakfast Pizza Sushi "
        "Books Music Games Gym Yoga Doctor Dentist Rent Water Power Phone Internet Insurance Gift Flowers "
        "Hardware Garden Pets Vet Shoes Jacket Laptop Repair Laundry Haircut Hotel Flight Museum Concert "
        "Stationery Printer Charity Tax Fee Interest Salary Bonus Refund Café Crêpes Brötchen Smørrebrød")
                                        .split(QLatin1Char(' '));
    return list;
}

// Lower-case words people put around a shop's name: with `words()` they give several million names of
// three to five words, so at a million transactions most names are still met once.
const QStringList &fillers()
{
    static const QStringList list = QStringLiteral(
        "at for with from the new old big little corner street station downtown north south east west "
        "weekly monthly extra small large morning evening late early shared office home kids family "
        "birthday weekend holiday trip online store shop cash card split back return deposit")
                                        .split(QLatin1Char(' '));
    return list;
}

} // namespace

namespace LedgerGenerator {

namespace {

bool writeHere(const QString &path, const LedgerShape &shape, QString *error)
{
    auto context = ModelContext::open(path, std::chrono::milliseconds(3000), error);
    if (!context)
        return false;
    std::mt19937 random(shape.seed);
    const auto pick = [&random](qsizetype count) {
        return static_cast<qsizetype>(std::uniform_int_distribution<qsizetype>(0, count - 1)(random));
    };
    const qint64 endMs = shape.end.toMSecsSinceEpoch();
    const qint64 startMs = shape.end.addYears(-shape.years).toMSecsSinceEpoch();

    QList<CategoryRecord *> expenses;
    QList<CategoryRecord *> incomes;
    for (const DefaultCategories::Row &row : DefaultCategories::all()) {
        auto *category
            = context->insert(std::make_unique<CategoryRecord>(row.name, row.symbol, row.isIncome));
        (row.isIncome ? incomes : expenses).append(category);
    }
    for (qsizetype i = DefaultCategories::all().size(); i < shape.categories; ++i)
        expenses.append(context->insert(std::make_unique<CategoryRecord>(
            QStringLiteral("Category %1").arg(i + 1), QStringLiteral("tag"), false)));

    QList<AccountRecord *> accounts;
    for (int i = 0; i < shape.accounts; ++i)
        accounts.append(
            context->insert(std::make_unique<AccountRecord>(QStringLiteral("Account %1").arg(i + 1),
                Decimal(1000 * (i + 1)), i % 4 == 3 ? std::optional(QStringLiteral("EUR")) : std::nullopt,
                QDateTime::fromMSecsSinceEpoch(startMs + i * 1000, Qt::UTC))));

    QList<PersonRecord *> people;
    for (int i = 0; i < shape.people; ++i)
        people.append(context->insert(std::make_unique<PersonRecord>(QStringLiteral("Person %1").arg(i + 1),
            QDateTime::fromMSecsSinceEpoch(startMs + i * 1000, Qt::UTC))));

    QList<RecurringRule *> rules;
    for (int i = 0; i < shape.rules; ++i) {
        const auto frequency = static_cast<RecurringFrequency>(i % 3);
        auto *rule = context->insert(std::make_unique<RecurringRule>(
            QStringLiteral("Rule %1 %2").arg(i + 1).arg(words()[pick(words().size())]), Decimal(10 + i),
            i % 5 == 0 ? TransactionKind::income : TransactionKind::expense, QString(), frequency,
            frequency == RecurringFrequency::weekly ? 1 + i % 7 : 1 + i % 28,
            QDateTime::fromMSecsSinceEpoch(startMs, Qt::UTC), expenses[pick(expenses.size())],
            accounts[pick(accounts.size())]));
        rules.append(rule);
    }
    for (int i = 0; i < shape.budgets; ++i)
        context->insert(std::make_unique<BudgetRecord>(
            expenses[i % expenses.size()], Decimal(100 + 10 * i), i % 2 == 0, std::nullopt));

    std::uniform_int_distribution<qint64> when(startMs, endMs - 1);
    std::uniform_int_distribution<int> cents(100, 50000);
    for (int i = 0; i < shape.transactions; ++i) {
        const int roll = static_cast<int>(pick(100));
        const TransactionKind kind = roll < 70 ? TransactionKind::expense
            : roll < 90                        ? TransactionKind::income
                                               : TransactionKind::transfer;
        AccountRecord *account = accounts[pick(accounts.size())];
        AccountRecord *target = kind == TransactionKind::transfer ? accounts[pick(accounts.size())] : nullptr;
        CategoryRecord *category = kind == TransactionKind::transfer ? nullptr
            : kind == TransactionKind::income                        ? incomes[pick(incomes.size())]
                                                                     : expenses[pick(expenses.size())];
        PersonRecord *person
            = kind == TransactionKind::expense && pick(5) == 0 ? people[pick(people.size())] : nullptr;
        const auto word = [&] { return words()[pick(words().size())]; };
        const auto filler = [&] { return fillers()[pick(fillers().size())]; };
        QString name;
        QString note;
        if (shape.texts == LedgerShape::Texts::repeated) {
            name = word() + QLatin1Char(' ') + word();
            note = pick(10) < 3 ? QStringLiteral("paid with %1").arg(word()) : QString();
        } else {
            name = word() + QLatin1Char(' ') + filler() + QLatin1Char(' ') + word();
            if (pick(2) == 0)
                name += QLatin1Char(' ') + filler() + QLatin1Char(' ') + word();
            else if (pick(3) == 0)
                name += QStringLiteral(" #%1").arg(pick(1000));
            if (pick(10) < 3)
                note = QStringLiteral("%1 %2 %3, %4 %5")
                           .arg(filler(), word().toLower(), filler(), word(), QString::number(pick(100'000)));
        }
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(when(random), Qt::UTC);
        auto *transaction
            = context->insert(std::make_unique<TransactionRecord>(name, Decimal(cents(random)) / Decimal(100),
                kind, note, date, category, account, target, nullptr, person));
        if (kind != TransactionKind::transfer && pick(20) == 0) {
            transaction->setRule(rules[pick(rules.size())]);
            transaction->setOccurrenceDay(date.date());
        }
    }
    return context->save(error) && context->checkpoint(error);
}

} // namespace

const char *textsName(LedgerShape::Texts texts)
{
    return texts == LedgerShape::Texts::distinct ? "distinct" : "repeated";
}

std::optional<LedgerShape::Texts> textsNamed(const QString &name)
{
    for (const auto texts : { LedgerShape::Texts::repeated, LedgerShape::Texts::distinct }) {
        if (name == QLatin1String(textsName(texts)))
            return texts;
    }
    return std::nullopt;
}

bool write(const QString &path, const LedgerShape &shape, QString *error)
{
    // Written by a child process: the records made here would otherwise be freed into this process's slab
    // and handed out again, in the order they were freed, to the store the benchmark then opens, which a
    // user's fresh start never sees. The benchmarks have no threads of their own yet, so forking is sound.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (child == 0) {
        QString failure;
        const bool written = writeHere(path, shape, &failure);
        if (!written)
            std::fprintf(stderr, "%s\n", qPrintable(failure));
        std::fflush(nullptr);
        _exit(written ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    *error = QStringLiteral("the writing process failed");
    return false;
}

std::unique_ptr<ExpenseStore> writeAndOpen(
    const QString &path, const LedgerShape &shape, const QDateTime &now, const QTimeZone &zone)
{
    QString error;
    if (!write(path, shape, &error)) {
        std::fprintf(stderr, "Could not generate the ledger: %s\n", qPrintable(error));
        std::exit(1);
    }
    ExpenseStore::Options options;
    options.storeURL = path;
    options.now = now;
    options.calendar = Calendar(zone);
    options.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return std::make_unique<ExpenseStore>(options);
}

} // namespace LedgerGenerator
