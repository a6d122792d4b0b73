/*
 * Searches a store's transactions by scanning them all, in the store's order. The constructor
 * folds each transaction's text once, and search() looks for the folded query in those texts. The
 * texts are a snapshot, but the filters read the transactions through the stored pointers, so
 * these must outlive the object.
 */
#pragma once

#include "AccountRecord.h"
#include "CategoryRecord.h"
#include "ExpenseStore.h"
#include "PersonFilter.h"
#include "PersonRecord.h"
#include "SearchFolding.h"
#include "TransactionRecord.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <string>
#include <utility>

// The search's rules read plainly, over the store's list as it is when made: each transaction's joined text
// folded and searched, then the filters.
class PlainReading
{
public:
    explicit PlainReading(const ExpenseStore &store)
    {
        for (TransactionRecord *t : store.transactions()) {
            QStringList parts { t->name(), t->note() };
            if (t->category())
                parts.append(t->category()->name());
            // Either account may be null. A transfer can be found by the name of its source or its
            // target.
            for (const AccountRecord *linked : { t->account(), t->transferTarget() }) {
                if (linked)
                    parts.append(linked->name());
            }
            if (t->person())
                parts.append(t->person()->name());
            m_texts.append({ t, SearchFolding::fold(parts.join(u' ')) });
        }
    }

    QList<TransactionRecord *> search(const QString &query, std::optional<TransactionKind> kind,
        const AccountRecord *account, const PersonFilter &person, const std::optional<Decimal> &minAmount,
        const std::optional<Decimal> &maxAmount) const
    {
        const QString trimmed = query.trimmed();
        // An empty needle would match every text, so a blank query returns early with nothing.
        if (trimmed.isEmpty())
            return {};
        const std::string needle = SearchFolding::fold(trimmed);
        QList<TransactionRecord *> found;
        for (const auto &[t, text] : m_texts) {
            // Unset filters let everything through, both amount bounds are inclusive, and the
            // account filter ignores a transfer's target.
            if (text.find(needle) != std::string::npos && (!kind || t->kindValue() == *kind)
                && (!account || t->account() == account) && person.includes(*t)
                && (!minAmount || t->amount() >= *minAmount) && (!maxAmount || t->amount() <= *maxAmount))
                found.append(t);
        }
        return found;
    }

private:
    QList<std::pair<TransactionRecord *, std::string>> m_texts;
};
