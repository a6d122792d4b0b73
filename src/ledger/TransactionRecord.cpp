/*
 * Keeps a transaction's fields in step with the lists that its linked records hold of their
 * transactions. Plain setters go through write, while link setters go through setLink, which takes
 * the record out of the old target's list before it enters the new one's. The record remembers its
 * slot in each list, and every move within a list has to update that number. Only managed records
 * are entered by enter, so constructing a record with links puts it in no list until linkInverses
 * runs. Memory comes from a shared block arena, except under AddressSanitizer.
 */
#include "TransactionRecord.h"

#include "AccountRecord.h"
#include "BlockArena.h"
#include "CategoryRecord.h"
#include "PersonRecord.h"
#include "RecurringRule.h"
#include "TransactionList.h"

#include <memory>

namespace {

// Under AddressSanitizer every record is its own allocation, so a stale pointer is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool inBlocks = false;
#else
constexpr bool inBlocks = true;
#endif

BlockArena &blocks()
{
    // Never destroyed: records may be freed during static destruction.
    static BlockArena *instance = new BlockArena(BlockArena::Blocks::released);
    return *instance;
}

// Indexed by the enum's value, so the texts have to follow its order: income, expense, transfer.
const SharedText &kindText(TransactionKind kind)
{
    static const SharedText texts[] = { SharedText(rawName(TransactionKind::income)),
        SharedText(rawName(TransactionKind::expense)), SharedText(rawName(TransactionKind::transfer)) };
    return texts[static_cast<int>(kind)];
}

} // namespace

void *TransactionRecord::operator new(std::size_t size)
{
    // A record that outgrows the arena's largest place stops the build here instead of failing at
    // run time.
    static_assert(sizeof(TransactionRecord) <= BlockArena::largestPlace && alignof(TransactionRecord) <= 64);
    if (!inBlocks)
        return ::operator new(size);
    return blocks().allocate(size, alignof(TransactionRecord));
}

void TransactionRecord::operator delete(void *record) noexcept
{
    if (!record)
        return;
    // Has to make the same choice as operator new, or memory would go back to an allocator it did
    // not come from.
    if (inBlocks)
        BlockArena::free(record);
    else
        ::operator delete(record);
}

TransactionRecord::TransactionRecord(const QString &name, const Decimal &amount, TransactionKind kind,
    const QString &note, const QDateTime &date, CategoryRecord *category, AccountRecord *account,
    AccountRecord *transferTarget, RecurringRule *rule, PersonRecord *person)
    : TransactionRecord(SharedText(name), amount, kindText(kind), SharedText(note), date.toMSecsSinceEpoch(),
        category, account, transferTarget, rule, person, QDate())
{ }

// The initializer goes by the order of Fields (name, note, kind), not that of the parameters
// (name, amount, kind, note). All three are SharedText, so a mix-up would still compile.
TransactionRecord::TransactionRecord(SharedText name, const Decimal &amount, SharedText kind, SharedText note,
    qint64 date, CategoryRecord *category, AccountRecord *account, AccountRecord *transferTarget,
    RecurringRule *rule, PersonRecord *person, QDate occurrenceDay)
    : m_fields { name, note, kind, amount, date, category, account, transferTarget, rule, person,
        occurrenceDay.isValid() ? occurrenceDay.toJulianDay() : noDay }
{ }

TransactionRecord::~TransactionRecord() = default;

void TransactionRecord::setName(const QString &name)
{
    write(m_fields.name, SharedText(name));
}

void TransactionRecord::setAmount(const Decimal &amount)
{
    write(m_fields.amount, amount);
}

void TransactionRecord::setKind(const QString &kind)
{
    write(m_fields.kind, SharedText(kind));
}

TransactionKind TransactionRecord::kindValue() const
{
    if (m_fields.kind == kindText(TransactionKind::expense))
        return TransactionKind::expense;
    if (m_fields.kind == kindText(TransactionKind::income))
        return TransactionKind::income;
    if (m_fields.kind == kindText(TransactionKind::transfer))
        return TransactionKind::transfer;
    // Any other stored name reads as an expense.
    return TransactionKind::expense;
}

void TransactionRecord::setKindValue(TransactionKind kind)
{
    write(m_fields.kind, kindText(kind));
}

void TransactionRecord::setNote(const QString &note)
{
    write(m_fields.note, SharedText(note));
}

QDateTime TransactionRecord::date() const
{
    return QDateTime::fromMSecsSinceEpoch(m_fields.date, Qt::UTC);
}

void TransactionRecord::setDate(const QDateTime &date)
{
    write(m_fields.date, date.toMSecsSinceEpoch());
}

void TransactionRecord::setCategory(CategoryRecord *category)
{
    setLink(m_fields.category, category, categoryLink);
}

void TransactionRecord::setAccount(AccountRecord *account)
{
    setLink(m_fields.account, account, accountLink);
}

void TransactionRecord::setTransferTarget(AccountRecord *account)
{
    setLink(m_fields.transferTarget, account, transferTargetLink);
}

void TransactionRecord::setRule(RecurringRule *rule)
{
    setLink(m_fields.rule, rule, ruleLink);
}

void TransactionRecord::setPerson(PersonRecord *person)
{
    setLink(m_fields.person, person, personLink);
}

QDate TransactionRecord::occurrenceDay() const
{
    return m_fields.occurrenceDay == noDay ? QDate() : QDate::fromJulianDay(m_fields.occurrenceDay);
}

void TransactionRecord::setOccurrenceDay(QDate day)
{
    // A separate marker is needed because 0 is a real Julian day and could not stand for "no day".
    write(m_fields.occurrenceDay, day.isValid() ? day.toJulianDay() : noDay);
}

// The order matters, because leave and enter find the list through the field: leave has to run
// while it still holds the old target, enter once it holds the new one. A null target just leaves
// the old list.
template<class Target> void TransactionRecord::setLink(Target *&field, Target *target, Link link)
{
    willChange();
    leave(link);
    field = target;
    enter(link);
    didChange();
}

void TransactionRecord::setStoredTexts(SharedText name, SharedText kind, SharedText note)
{
    m_fields.name = name;
    m_fields.kind = kind;
    m_fields.note = note;
}

std::unique_ptr<RecordSnapshot> TransactionRecord::snapshot() const
{
    return std::make_unique<FieldsSnapshot<Fields>>(m_fields);
}

// Puts back the link fields but touches neither the lists nor the slots. The record therefore has
// to be out of its lists beforehand, while the old fields still lead to them, and enter them again
// afterwards. The snapshot has to come from a TransactionRecord, as the cast is unchecked.
void TransactionRecord::restore(const RecordSnapshot &snapshot)
{
    m_fields = static_cast<const FieldsSnapshot<Fields> &>(snapshot).fields;
}

// The list that the field points to at this moment, or null for an empty link. The two account
// links lead to different lists, so a transfer appears in m_transactions of one account and
// m_incomingTransfers of the other.
TransactionList *TransactionRecord::inverseList(Link link) const
{
    switch (link) {
    case accountLink:
        return m_fields.account ? &m_fields.account->m_transactions : nullptr;
    case transferTargetLink:
        return m_fields.transferTarget ? &m_fields.transferTarget->m_incomingTransfers : nullptr;
    case categoryLink:
        return m_fields.category ? &m_fields.category->m_transactions : nullptr;
    case personLink:
        return m_fields.person ? &m_fields.person->m_transactions : nullptr;
    case ruleLink:
        return m_fields.rule ? &m_fields.rule->m_transactions : nullptr;
    case linkCount:
        break;
    }
    return nullptr;
}

TransactionRecord **TransactionRecord::makeRoom(TransactionList &list, qsizetype count)
{
    Q_ASSERT(list.m_items.isEmpty());
    // Made at exactly that size: grown, the list would make room for more.
    list.m_items.reserve(count);
    // The places start out null, so each has to be filled through enterAt before the list is read.
    // The pointer returned holds only until the list is next resized.
    list.m_items.resize(count);
    return list.m_items.data();
}

// Writes just its own place and its own slot, so threads that were given different places do not
// collide.
void TransactionRecord::enterAt(Link link, TransactionRecord **places, qsizetype place)
{
    places[place] = this;
    m_linkSlots[link] = static_cast<qint32>(place);
}

void TransactionRecord::enter(Link link)
{
    TransactionList *list = inverseList(link);
    // A slot of 0 or more means the record is already in the list, so a repeated call adds no
    // duplicate.
    if (!list || !isManaged() || m_linkSlots[link] >= 0)
        return;
    m_linkSlots[link] = static_cast<qint32>(list->m_items.size());
    list->m_items.append(this);
}

void TransactionRecord::leave(Link link)
{
    TransactionList *list = inverseList(link);
    const qint32 slot = m_linkSlots[link];
    if (!list || slot < 0)
        return;
    // The last entry fills the gap. When B leaves [A, B, C, D] from slot 1, D moves to slot 1 and
    // is told so, leaving [A, D, C].
    TransactionRecord *last = list->m_items.constLast();
    list->m_items[slot] = last;
    last->m_linkSlots[link] = slot;
    list->m_items.removeLast();
    // Emptied, as an erase of everything leaves them all, a list gives back the room it had made.
    if (list->m_items.isEmpty())
        list->m_items = {};
    // Has to come after the last entry's slot is set: when this record is itself the last, that
    // line wrote its own slot back.
    m_linkSlots[link] = -1;
}

void TransactionRecord::linkInverses()
{
    for (int link = 0; link < linkCount; ++link)
        enter(static_cast<Link>(link));
}

void TransactionRecord::unlinkInverses()
{
    for (int link = 0; link < linkCount; ++link)
        leave(static_cast<Link>(link));
}

void TransactionRecord::clearLinks()
{
    // First, because once the fields are null the lists can no longer be found and would keep
    // pointers to this record.
    unlinkInverses();
    m_fields.category = nullptr;
    m_fields.account = nullptr;
    m_fields.transferTarget = nullptr;
    m_fields.rule = nullptr;
    m_fields.person = nullptr;
}
