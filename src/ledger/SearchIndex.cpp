#include "SearchIndex.h"

#include "AccountRecord.h"
#include "CategoryRecord.h"
#include "PersonRecord.h"
#include "SearchFolding.h"
#include "TransactionRecord.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <latch>

namespace {

// Ends each folded field: a byte that UTF-8 never holds, so no needle runs across it.
constexpr char fieldEnd = '\xFF';

// How many transactions a search goes through between two questions whether it is still wanted.
constexpr qsizetype abandonCheck = 4096;

// How many transactions a chunk holds: enough that a million make a few hundred, few enough that making one
// again after a change takes a moment.
constexpr qsizetype chunkRows = 4096;

// How many transactions' chunks are made at once: a few milliseconds' work for the threads together, so that
// a slice of time ends near its deadline.
constexpr qsizetype jobBatchRows = 8 * chunkRows;

// The threads that read the records for chunks while the main thread waits.
QThreadPool &readers()
{
    struct Readers : QThreadPool {
        Readers() { setMaxThreadCount(std::max(QThread::idealThreadCount(), 1)); }
    };
    static Readers pool;
    return pool;
}

QString nameOf(const Record *record)
{
    switch (record->recordType()) {
    case RecordType::category:
        return static_cast<const CategoryRecord *>(record)->name();
    case RecordType::account:
        return static_cast<const AccountRecord *>(record)->name();
    case RecordType::person:
        return static_cast<const PersonRecord *>(record)->name();
    default:
        return {};
    }
}

} // namespace

SearchIndex::Links SearchIndex::Chunk::linksOf(size_t row) const
{
    const NarrowLinks &narrow = links[row];
    Links result {};
    for (size_t link = 0; link < narrow.size(); ++link)
        result[link] = narrow[link] == wideCode ? wideLinks.at(row)[link] : narrow[link];
    return result;
}

void SearchIndex::Chunk::setLinks(size_t row, const Links &codes)
{
    NarrowLinks &narrow = links[row];
    bool wide = false;
    for (size_t link = 0; link < narrow.size(); ++link) {
        narrow[link] = codes[link] < wideCode ? quint16(codes[link]) : wideCode;
        wide = wide || codes[link] >= wideCode;
    }
    if (wide)
        wideLinks[row] = codes;
}

Decimal SearchIndex::Chunk::amountOf(size_t row) const
{
    return amounts[row] == wideAmount ? wideAmounts.at(row) : Decimal::unpacked(amounts[row]);
}

void SearchIndex::Chunk::fold() const
{
    std::call_once(folded, [this] {
        const size_t rows = unfolded.size();
        text.reserve(rows * 48);
        starts.reserve(rows + 1);
        for (size_t row = 0; row < rows; ++row) {
            constexpr size_t ahead = 8;
            if (row + ahead < rows) {
                __builtin_prefetch(unfolded[row + ahead].first.utf8().data());
                __builtin_prefetch(unfolded[row + ahead].second.utf8().data());
            }
            starts.push_back(static_cast<quint32>(text.size()));
            SearchFolding::appendFolded(text, unfolded[row].first.utf8());
            text += fieldEnd;
            SearchFolding::appendFolded(text, unfolded[row].second.utf8());
            text += fieldEnd;
        }
        starts.push_back(static_cast<quint32>(text.size()));
        text.shrink_to_fit();
        std::vector<std::pair<SharedText, SharedText>>().swap(unfolded);
    });
}

std::optional<SearchIndex::Code> SearchIndex::codeOf(const Record *record) const
{
    for (size_t code = 1; code < m_linked->size(); ++code) {
        if ((*m_linked)[code].record == record)
            return static_cast<Code>(code);
    }
    return std::nullopt;
}

QList<TransactionRecord *> SearchIndex::find(
    const std::string &needle, const Filters &filters, const std::function<bool()> &abandoned) const
{
    const std::vector<Linked> &linked = *m_linked;
    // The filters' records as numbers. One that no transaction links to lets none through.
    Code account = 0;
    if (filters.account) {
        const auto code = codeOf(filters.account);
        if (!code)
            return {};
        account = *code;
    }
    Code person = 0;
    if (filters.person.filterCase() == PersonFilter::Case::person) {
        const auto code = codeOf(filters.person.personRecord());
        if (!code)
            return {};
        person = *code;
    }
    const bool filtered = filters.kind || filters.account
        || filters.person.filterCase() != PersonFilter::Case::all || filters.minAmount || filters.maxAmount;
    const auto passes = [&](const Chunk &chunk, size_t row) {
        if (!filtered)
            return true;
        const Decimal amount = filters.minAmount || filters.maxAmount ? chunk.amountOf(row) : Decimal();
        if ((filters.kind && chunk.kinds[row] != static_cast<quint8>(*filters.kind))
            || (filters.minAmount && amount < *filters.minAmount)
            || (filters.maxAmount && amount > *filters.maxAmount))
            return false;
        if (!filters.account && filters.person.filterCase() == PersonFilter::Case::all)
            return true;
        const Links links = chunk.linksOf(row);
        return (!filters.account || links[accountLink] == account)
            && (filters.person.filterCase() == PersonFilter::Case::all
                || links[SearchIndex::personLink]
                    == (filters.person.filterCase() == PersonFilter::Case::selfOnly ? 0 : person));
    };
    qsizetype visited = 0;
    const auto wanted = [&](qsizetype rows) {
        visited += rows;
        if (visited < abandonCheck)
            return true;
        visited = 0;
        return !abandoned || !abandoned();
    };

    // With a space the needle may run from one field into the next: each transaction's joined text is made
    // and searched, once the filters let it through. Otherwise a transaction matches when its name or note
    // holds the needle, or the name of a record it links to does; those names are few, and each is searched
    // once.
    const bool spans = needle.find(' ') != std::string::npos;
    std::vector<bool> linkedHolds(linked.size());
    bool anyLinkedHolds = needle.empty();
    for (size_t code = 1; code < linked.size() && !spans; ++code) {
        linkedHolds[code] = linked[code].foldedName.find(needle) != std::string::npos;
        anyLinkedHolds = anyLinkedHolds || linkedHolds[code];
    }

    QList<TransactionRecord *> found;
    std::string joined;
    for (const auto &held : m_chunks) {
        const Chunk &chunk = *held;
        chunk.fold();
        const size_t rows = chunk.size();
        const std::string_view text(chunk.text);
        const auto take = [&](size_t row) {
            if (passes(chunk, row))
                found.append(chunk.records[row]);
        };
        // The next place the needle is found at or after `from`; the end of the text when nowhere.
        const auto next = [&](size_t from) {
            if (needle.empty())
                return from;
            const void *at = memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
            return at ? static_cast<size_t>(static_cast<const char *>(at) - text.data()) : text.size();
        };
        if (spans) {
            for (size_t row = 0; row < rows; ++row) {
                if (!wanted(1))
                    return {};
                if (!passes(chunk, row))
                    continue;
                const std::string_view fields(
                    text.data() + chunk.starts[row], chunk.starts[row + 1] - chunk.starts[row] - 1);
                const size_t nameEnd = fields.find(fieldEnd);
                joined.assign(fields.substr(0, nameEnd));
                joined += ' ';
                joined += fields.substr(nameEnd + 1);
                for (const Code code : chunk.linksOf(row)) {
                    if (code) {
                        joined += ' ';
                        joined += linked[code].foldedName;
                    }
                }
                if (joined.find(needle) != std::string::npos)
                    found.append(chunk.records[row]);
            }
        } else if (!anyLinkedHolds) {
            // Only the transactions whose own texts hold the needle: from each place found on to the next
            // transaction's texts.
            size_t row = 0;
            for (size_t at = next(0); at < text.size();
                 at = row < rows ? next(chunk.starts[row]) : text.size()) {
                if (!wanted(1))
                    return {};
                if (chunk.starts[row + 1] <= at)
                    row = size_t(std::upper_bound(chunk.starts.cbegin() + qsizetype(row) + 1,
                                     chunk.starts.cend(), quint32(at))
                        - chunk.starts.cbegin() - 1);
                take(row);
                ++row;
            }
        } else {
            if (!wanted(qsizetype(rows)))
                return {};
            size_t hit = next(0);
            for (size_t row = 0; row < rows; ++row) {
                const size_t end = chunk.starts[row + 1];
                bool holds = hit < end;
                if (holds) {
                    hit = next(end);
                } else {
                    const Links links = chunk.linksOf(row);
                    holds = std::any_of(
                        links.cbegin(), links.cend(), [&](Code code) { return linkedHolds[code]; });
                }
                if (holds)
                    take(row);
            }
        }
    }
    return found;
}

void SearchIndexer::recordChanged(const Record *record)
{
    switch (record->recordType()) {
    case RecordType::transaction:
        // Nothing made yet can hold it as it was.
        if (m_current || m_making)
            m_changed[static_cast<const TransactionRecord *>(record)] = ++m_changeCount;
        break;
    case RecordType::category:
    case RecordType::account:
    case RecordType::person:
        m_linkedChanged = true;
        break;
    default:
        break;
    }
}

std::shared_ptr<const SearchIndex> SearchIndexer::index(const QList<TransactionRecord *> &transactions,
    quint64 revision, std::optional<std::chrono::nanoseconds> budget)
{
    if (m_current && revision == m_currentRevision) {
        if (m_linkedChanged) {
            auto renamed = std::make_shared<SearchIndex>(*m_current);
            renamed->m_linked = linkedNames();
            m_current = std::move(renamed);
        }
        return m_current;
    }
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (budget)
        deadline = std::chrono::steady_clock::now() + *budget;
    // One that was being made when the list or a record changed is finished first: its chunks, but those
    // the change touched, are what the next is made of.
    if (!m_making)
        start(transactions, revision);
    while (walk(deadline)) {
        finish();
        if (m_currentRevision == revision)
            return m_current;
        start(transactions, revision);
    }
    return nullptr;
}

void SearchIndexer::release()
{
    m_current.reset();
    m_making.reset();
    m_changed.clear();
}

void SearchIndexer::start(const QList<TransactionRecord *> &transactions, quint64 revision)
{
    Making &making = m_making.emplace();
    making.transactions = transactions;
    making.revision = revision;
    making.began = m_changeCount;
    if (!m_current)
        return;
    for (const auto &chunk : m_current->m_chunks) {
        if (chunk->size() > 0)
            making.reusable.emplace(chunk->records.front(), chunk);
    }
}

bool SearchIndexer::walk(const std::optional<std::chrono::steady_clock::time_point> &deadline)
{
    Making &making = *m_making;
    const qsizetype count = making.transactions.size();
    TransactionRecord *const *list = making.transactions.constData();
    const auto late = [&] {
        if (making.jobRows >= jobBatchRows)
            makeJobs();
        if (!deadline || std::chrono::steady_clock::now() < *deadline)
            return false;
        makeJobs();
        return true;
    };
    while (making.next < count) {
        const auto reusable = making.reusable.find(list[making.next]);
        // A chunk is asked whether it is stale when it is come to: a change may have come since the walk
        // began.
        if (reusable != making.reusable.end() && !isStale(*reusable->second)) {
            const std::shared_ptr<const Chunk> &chunk = reusable->second;
            const auto length = qsizetype(chunk->size());
            if (making.next + length <= count
                && std::equal(chunk->records.cbegin(), chunk->records.cend(), list + making.next)) {
                const qsizetype pending = making.next - making.pendingFrom;
                making.next += length;
                // A few transactions before it do not make a chunk of their own: they are made again with it.
                if (pending > 0 && pending < chunkRows / 2) {
                    if (making.next - making.pendingFrom >= chunkRows)
                        flush(making.next);
                } else {
                    flush(making.next - length);
                    making.chunks.push_back(chunk);
                    making.pendingFrom = making.next;
                }
                if (late())
                    return false;
                continue;
            }
        }
        // With nothing to take again, the walk goes on a chunk's length at a time.
        making.next
            = making.reusable.empty() ? std::min(count, making.pendingFrom + chunkRows) : making.next + 1;
        if (making.next - making.pendingFrom >= chunkRows) {
            flush(making.next);
            if (late())
                return false;
        }
    }
    flush(count);
    makeJobs();
    return true;
}

void SearchIndexer::finish()
{
    auto made = std::make_shared<SearchIndex>();
    made->m_chunks = std::move(m_making->chunks);
    made->m_linked = linkedNames();
    m_current = std::move(made);
    m_currentRevision = m_making->revision;
    // A change before the walk began kept the chunk that held the transaction from being used again; one
    // since may have come after the walk took that chunk.
    std::erase_if(
        m_changed, [began = m_making->began](const auto &changed) { return changed.second <= began; });
    m_making.reset();
}

bool SearchIndexer::isStale(const Chunk &chunk) const
{
    const auto after = [&chunk](const auto &changed) { return changed.second > chunk.madeAt; };
    // A few changed transactions are looked for in the chunk, many are looked up one transaction at a time.
    constexpr size_t few = 16;
    if (m_changed.size() <= few) {
        return std::any_of(m_changed.cbegin(), m_changed.cend(), [&](const auto &changed) {
            return after(changed)
                && std::find(chunk.records.cbegin(), chunk.records.cend(), changed.first)
                != chunk.records.cend();
        });
    }
    return std::any_of(chunk.records.cbegin(), chunk.records.cend(), [&](const TransactionRecord *record) {
        const auto changed = m_changed.find(record);
        return changed != m_changed.cend() && after(*changed);
    });
}

void SearchIndexer::flush(qsizetype to)
{
    Making &making = *m_making;
    const qsizetype rows = to - making.pendingFrom;
    if (rows <= 0)
        return;
    const qsizetype pieces = (rows + chunkRows - 1) / chunkRows;
    for (qsizetype piece = 0; piece < pieces; ++piece) {
        Job &job = making.jobs.emplace_back();
        job.chunk = std::make_shared<Chunk>();
        job.from = making.pendingFrom + rows * piece / pieces;
        job.to = making.pendingFrom + rows * (piece + 1) / pieces;
        making.chunks.push_back(job.chunk);
    }
    making.jobRows += rows;
    making.pendingFrom = to;
}

void SearchIndexer::makeJobs()
{
    Making &making = *m_making;
    std::vector<Job> &jobs = making.jobs;
    if (jobs.empty())
        return;
    TransactionRecord *const *list = making.transactions.constData();
    // The readers do all of it while the main thread waits, asleep: nothing changes a record or the table
    // meanwhile, and a key typed costs the main thread no share of a large ledger's reading. The first reader
    // sets the others going, since setting a thread going costs the thread that does it a while.
    std::latch done(std::ptrdiff_t(jobs.size()));
    readers().start([&jobs, list, &linked = m_linked, &done] {
        for (size_t at = 1; at < jobs.size(); ++at) {
            readers().start([&job = jobs[at], list, &linked, &done] {
                read(job, list, linked);
                done.count_down();
            });
        }
        read(jobs.front(), list, linked);
        done.count_down();
    });
    done.wait();
    for (Job &job : jobs) {
        Chunk &chunk = *job.chunk;
        chunk.madeAt = m_changeCount;
        for (const Unnumbered &link : job.unnumbered) {
            Links codes = chunk.linksOf(link.row);
            switch (link.link) {
            case SearchIndex::categoryLink:
                codes[link.link] = codeFor(static_cast<const CategoryRecord *>(link.record));
                break;
            case SearchIndex::personLink:
                codes[link.link] = codeFor(static_cast<const PersonRecord *>(link.record));
                break;
            default:
                codes[link.link] = codeFor(static_cast<const AccountRecord *>(link.record));
                break;
            }
            chunk.setLinks(link.row, codes);
        }
    }
    jobs.clear();
    making.jobRows = 0;
}

template<class Linked>
std::optional<SearchIndexer::Code> SearchIndexer::knownCode(
    const Linked *record, const std::vector<SearchIndex::Linked> &linked)
{
    if (!record)
        return 0;
    const Code known = record->m_searchCode;
    if (known > 0 && known < linked.size() && linked[known].record == record)
        return known;
    return std::nullopt;
}

void SearchIndexer::read(
    Job &job, TransactionRecord *const *list, const std::vector<SearchIndex::Linked> &linked)
{
    Chunk &chunk = *job.chunk;
    const auto rows = static_cast<size_t>(job.to - job.from);
    chunk.records.assign(list + job.from, list + job.to);
    chunk.unfolded.reserve(rows);
    chunk.kinds.reserve(rows);
    chunk.amounts.reserve(rows);
    chunk.links.resize(rows);
    for (qsizetype at = job.from; at < job.to; ++at) {
        // The records lie in no order the list follows: the fields read of each are asked for some places
        // ahead, and only those, since reading a large ledger's records is most of the time spent here.
        constexpr qsizetype ahead = 16;
        if (at + ahead < job.to) {
            const TransactionRecord::Fields &later = list[at + ahead]->m_fields;
            const auto *first = reinterpret_cast<const char *>(&later.name);
            const auto *last = reinterpret_cast<const char *>(&later.person + 1) - 1;
            for (const char *line = first; line < last; line += 64)
                __builtin_prefetch(line);
            __builtin_prefetch(last);
        }
        const TransactionRecord *transaction = list[at];
        const TransactionRecord::Fields &fields = transaction->m_fields;
        const auto row = static_cast<size_t>(at - job.from);
        chunk.unfolded.emplace_back(fields.name, fields.note);
        const std::array<std::optional<Code>, 4> known { knownCode(fields.category, linked),
            knownCode(fields.account, linked), knownCode(fields.transferTarget, linked),
            knownCode(fields.person, linked) };
        const std::array<const Record *, 4> records { fields.category, fields.account, fields.transferTarget,
            fields.person };
        Links codes {};
        for (size_t link = 0; link < known.size(); ++link) {
            if (known[link])
                codes[link] = *known[link];
            else
                job.unnumbered.push_back({ row, link, records[link] });
        }
        chunk.setLinks(row, codes);
        chunk.kinds.push_back(static_cast<quint8>(transaction->kindValue()));
        const std::optional<quint64> amount = fields.amount.packed();
        chunk.amounts.push_back(amount.value_or(SearchIndex::wideAmount));
        if (!amount)
            chunk.wideAmounts.emplace(chunk.amounts.size() - 1, fields.amount);
    }
}

template<class Linked> SearchIndexer::Code SearchIndexer::codeFor(const Linked *record)
{
    if (const std::optional<Code> known = knownCode(record, m_linked))
        return *known;
    const auto code = static_cast<Code>(m_linked.size());
    m_linked.push_back({ record, SearchFolding::fold(nameOf(record)) });
    record->m_searchCode = code;
    m_linkedAdded = true;
    return code;
}

std::shared_ptr<const std::vector<SearchIndex::Linked>> SearchIndexer::linkedNames()
{
    if (m_linkedChanged) {
        for (size_t code = 1; code < m_linked.size(); ++code)
            m_linked[code].foldedName = SearchFolding::fold(nameOf(m_linked[code].record));
        m_linkedChanged = false;
        m_linkedAdded = true;
    }
    if (m_linkedAdded || !m_linkedShared) {
        m_linkedShared = std::make_shared<const std::vector<SearchIndex::Linked>>(m_linked);
        m_linkedAdded = false;
    }
    return m_linkedShared;
}
