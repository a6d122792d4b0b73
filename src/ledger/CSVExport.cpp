#include "CSVExport.h"

#include "AccountRecord.h"
#include "CategoryRecord.h"
#include "PersonRecord.h"
#include "TransactionRecord.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// Quoted when it holds a comma, a double quote, a line feed or a carriage return (a lone CR breaks rows in
// common readers); nothing else is escaped or trimmed.
void appendCSVField(std::string &text, std::string_view field, std::string_view prefix = {})
{
    static constexpr auto quoted = [] {
        std::array<bool, 256> table {};
        for (const char c : { ',', '"', '\n', '\r' })
            table[static_cast<unsigned char>(c)] = true;
        return table;
    }();
    // A table, not find_first_of: a million names and notes are looked through.
    if (std::none_of(
            field.cbegin(), field.cend(), [](char c) { return quoted[static_cast<unsigned char>(c)]; })) {
        text += prefix;
        text += field;
        return;
    }
    text += '"';
    text += prefix;
    for (size_t from = 0;;) {
        const size_t quote = field.find('"', from);
        text += field.substr(from, quote == std::string_view::npos ? quote : quote + 1 - from);
        if (quote == std::string_view::npos)
            break;
        text += '"';
        from = quote + 1;
    }
    text += '"';
}

// A text cell that a spreadsheet would run as a formula gets a leading apostrophe, which shows it as text.
void appendCSVTextField(std::string &text, std::string_view field)
{
    static constexpr std::string_view formulaStarts("=+-@\t\r");
    const bool formula = !field.empty() && formulaStarts.find(field.front()) != std::string_view::npos;
    appendCSVField(text, field, formula ? std::string_view("'") : std::string_view());
}

std::string_view kindCell(TransactionKind kind)
{
    switch (kind) {
    case TransactionKind::income:
        return "income";
    case TransactionKind::transfer:
        return "transfer";
    case TransactionKind::expense:
        break;
    }
    return "expense";
}

// A linked record's cell, made once for all the lines that name it.
template<class T> class CSVCells
{
public:
    explicit CSVCells(std::function<QString(const T *)> text)
        : m_text(std::move(text))
    { }

    const std::string &of(const T *record)
    {
        // The cells met last by the record's address first: each line asks five times.
        auto &[known, cell] = m_recent[(reinterpret_cast<quintptr>(record) >> 4) % m_recent.size()];
        if (cell && known == record)
            return *cell;
        auto made = m_cells.find(record);
        if (made == m_cells.end()) {
            std::string text;
            appendCSVTextField(text, m_text(record).toStdString());
            made = m_cells.emplace(record, std::move(text)).first;
        }
        known = record;
        cell = &made->second;
        return made->second;
    }

private:
    std::function<QString(const T *)> m_text;
    std::unordered_map<const T *, std::string> m_cells;
    std::array<std::pair<const T *, const std::string *>, 64> m_recent {};
};

} // namespace

CSVExport::CSVExport(const Calendar &calendar, QString fallbackCurrency)
    : m_calendar(calendar)
    , m_fallbackCurrency(std::move(fallbackCurrency))
{ }

bool CSVExport::write(const std::vector<const TransactionRecord *> &ordered,
    const std::function<bool(QByteArrayView)> &write) const
{
    // A code comes from a file too, which could have been edited by hand.
    CSVCells<AccountRecord> currencies([this](const AccountRecord *account) {
        return account ? account->currencyCode().value_or(m_fallbackCurrency) : m_fallbackCurrency;
    });
    CSVCells<AccountRecord> accounts(
        [](const AccountRecord *account) { return account ? account->name() : QString(); });
    CSVCells<CategoryRecord> categories(
        [](const CategoryRecord *category) { return category ? category->name() : QString(); });
    CSVCells<PersonRecord> people(
        [](const PersonRecord *person) { return person ? person->name() : QString(); });
    constexpr size_t pieceSize = 64 * 1024;
    std::string text("Date,Type,Name,Amount,Currency,Category,Person,Account,To account,Note");
    text.reserve(pieceSize + 4096);

    // The day is looked up in the time zone once per day, not once per transaction.
    qint64 dayStart = 0;
    qint64 dayEnd = 0;
    std::string dayText;
    for (size_t at = 0; at < ordered.size(); ++at) {
        TransactionRecord::prefetchAhead(ordered.data(), at, ordered.size());
        const TransactionRecord *t = ordered[at];
        const qint64 date = t->dateMSecsSinceEpoch();
        if (date < dayStart || date >= dayEnd) {
            const QDate day = m_calendar.dateOf(QDateTime::fromMSecsSinceEpoch(date, Qt::UTC));
            const QDateTime start = m_calendar.startOfDay(day);
            const QDateTime end = m_calendar.startOfDay(day.addDays(1));
            dayText.clear();
            appendCSVField(dayText, day.toString(Qt::ISODate).toStdString());
            dayStart = start.isValid() ? start.toMSecsSinceEpoch() : date;
            dayEnd = end.isValid() ? end.toMSecsSinceEpoch() : date;
        }
        const AccountRecord *account = t->account();
        text += '\n';
        text += dayText;
        text += ',';
        text += kindCell(t->kindValue());
        text += ',';
        appendCSVTextField(text, t->nameUtf8());
        text += ',';
        text += t->amount().toICUString();
        text += ',';
        text += currencies.of(account);
        text += ',';
        text += categories.of(t->category());
        text += ',';
        text += people.of(t->person());
        text += ',';
        text += accounts.of(account);
        text += ',';
        text += accounts.of(t->transferTarget());
        text += ',';
        appendCSVTextField(text, t->noteUtf8());
        if (text.size() >= pieceSize) {
            if (!write(QByteArrayView(text.data(), qsizetype(text.size()))))
                return false;
            text.clear();
        }
    }
    return text.empty() || write(QByteArrayView(text.data(), qsizetype(text.size())));
}
