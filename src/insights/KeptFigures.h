#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <any>
#include <optional>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

class ExpenseTracker;

// What every insight screen's figures are worked out from, besides the screen's own picks.
struct FiguresBasis {
    quint64 revision = 0;
    QDateTime month;
    std::optional<QString> currencyCode;
    bool multiCurrencyEnabled = false;
    bool amountsHidden = false;

    // As the tracker's ledger and preferences are now.
    static FiguresBasis of(const ExpenseTracker &tracker);
    friend bool operator==(const FiguresBasis &, const FiguresBasis &) = default;
};

// The figures the last insight screen of each kind worked out, beside what they were worked out from (the
// ledger's revision, the month, the settings), kept by the tracker for the next screen of that kind: a screen
// opened again over an unchanged ledger shows them without going over the ledger again. Figures only, never a
// screen's rows. Main thread only.
class KeptFigures : public QObject
{
    Q_OBJECT

public:
    // The tracker's own, made at its first use and gone with the tracker.
    static KeptFigures &of(ExpenseTracker &tracker);

    // The figures kept under exactly that key, else `work()`'s, which are kept in their place. `Key` has ==.
    template<class Key, class Work> auto figures(const Key &key, Work &&work) -> decltype(work())
    {
        using Figures = decltype(work());
        auto &kept = m_kept[std::type_index(typeid(Entry<Key, Figures>))];
        if (const auto *entry = std::any_cast<Entry<Key, Figures>>(&kept); entry && entry->key == key)
            return entry->figures;
        Figures made = work();
        kept = Entry<Key, Figures> { key, made };
        return made;
    }

private:
    explicit KeptFigures(QObject *parent);

    template<class Key, class Figures> struct Entry {
        Key key;
        Figures figures;
    };
    std::unordered_map<std::type_index, std::any> m_kept;
};
