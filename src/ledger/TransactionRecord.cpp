#include "TransactionRecord.h"

#include "AccountRecord.h"
#include "CategoryRecord.h"
#include "PersonRecord.h"
#include "RecurringRule.h"
#include "SearchFolding.h"
#include "TransactionList.h"

void TransactionList::forgetSearchTexts() const
{
    for (const TransactionRecord *transaction : m_items)
        transaction->forgetSearchText();
}

TransactionRecord::TransactionRecord(const QString &name, const Decimal &amount, TransactionKind kind,
    const QString &note, const QDateTime &date, CategoryRecord *category, AccountRecord *account,
    AccountRecord *transferTarget, RecurringRule *rule, PersonRecord *person)
{
    m_fields.name = name;
    m_fields.amount = amount;
    m_fields.kind = rawName(kind);
    m_fields.kindValue = kind;
    m_fields.note = note;
    m_fields.date = date.toMSecsSinceEpoch();
    m_fields.category = category;
    m_fields.account = account;
    m_fields.transferTarget = transferTarget;
    m_fields.rule = rule;
    m_fields.person = person;
}

TransactionRecord::~TransactionRecord() = default;

void TransactionRecord::setName(const QString &name)
{
    forgetSearchText();
    write(m_fields.name, name);
}

void TransactionRecord::setAmount(const Decimal &amount)
{
    write(m_fields.amount, amount);
}

void TransactionRecord::setKind(const QString &kind)
{
    willChange();
    // The three known names share one string each.
    const auto known = transactionKindFromRawName(kind);
    m_fields.kind = known ? rawName(*known) : kind;
    m_fields.kindValue = known.value_or(TransactionKind::expense);
    didChange();
}

void TransactionRecord::setKindValue(TransactionKind kind)
{
    setKind(rawName(kind));
}

void TransactionRecord::setNote(const QString &note)
{
    forgetSearchText();
    write(m_fields.note, note);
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

void TransactionRecord::setOccurrenceDay(QDate day)
{
    write(m_fields.occurrenceDay, day);
}

template<class Target> void TransactionRecord::setLink(Target *&field, Target *target, Link link)
{
    willChange();
    leave(link);
    field = target;
    enter(link);
    forgetSearchText();
    didChange();
}

const std::string &TransactionRecord::searchText() const
{
    if (m_searchTextValid)
        return m_searchText;
    // The linked names are folded once each and kept by their records.
    const std::string *linked[] = {
        m_fields.category ? &m_fields.category->searchName() : nullptr,
        m_fields.account ? &m_fields.account->searchName() : nullptr,
        m_fields.transferTarget ? &m_fields.transferTarget->searchName() : nullptr,
        m_fields.person ? &m_fields.person->searchName() : nullptr,
    };
    size_t size = static_cast<size_t>(m_fields.name.size() + m_fields.note.size()) + 1;
    for (const std::string *name : linked)
        size += name ? name->size() + 1 : 0;
    std::string text;
    text.reserve(size);
    SearchFolding::appendFolded(text, m_fields.name);
    text += ' ';
    SearchFolding::appendFolded(text, m_fields.note);
    for (const std::string *name : linked) {
        if (name) {
            text += ' ';
            text += *name;
        }
    }
    m_searchText = std::move(text);
    m_searchTextValid = true;
    return m_searchText;
}

std::unique_ptr<RecordSnapshot> TransactionRecord::snapshot() const
{
    return std::make_unique<FieldsSnapshot<Fields>>(m_fields);
}

void TransactionRecord::restore(const RecordSnapshot &snapshot)
{
    m_fields = static_cast<const FieldsSnapshot<Fields> &>(snapshot).fields;
    forgetSearchText();
}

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

void TransactionRecord::enter(Link link)
{
    TransactionList *list = inverseList(link);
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
    TransactionRecord *last = list->m_items.constLast();
    list->m_items[slot] = last;
    last->m_linkSlots[link] = slot;
    list->m_items.removeLast();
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
    unlinkInverses();
    m_fields.category = nullptr;
    m_fields.account = nullptr;
    m_fields.transferTarget = nullptr;
    m_fields.rule = nullptr;
    m_fields.person = nullptr;
    forgetSearchText();
}
