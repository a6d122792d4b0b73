#pragma once

#include "Decimal.h"
#include "Locale.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The one place where amounts become text and typed text becomes amounts. Its functions are static; the
// one instance only makes amountsHidden observable, so that every amount on screen redraws when it flips.
class MoneyFormat : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool amountsHidden READ amountsHidden NOTIFY amountsHiddenChanged)

public:
    static MoneyFormat &instance();

    // While true, every formatted amount reads as six bullets. Only the preferences store sets it.
    static bool amountsHidden();
    static void setAmountsHidden(bool hidden);

    // The amount in the currency resolvedCurrencyCode() gives, as the locale writes money. No sign of
    // income or expense is added; a negative amount gets the locale's minus.
    static QString string(const Decimal &amount, const std::optional<QString> &currencyCode,
        const Locale &locale = Locale::current());
    // The given code unchanged (even when empty), else the locale's currency, else "USD".
    static QString resolvedCurrencyCode(
        const std::optional<QString> &currencyCode, const Locale &locale = Locale::current());
    // The symbol as en_US writes it ("$" for USD); none when it is only the code (CHF).
    static std::optional<QString> currencySymbol(const QString &currencyCode);
    // "EUR — Euro" in an English locale; the code alone when the locale knows no other name.
    static QString currencyLabel(const QString &currencyCode, const Locale &locale = Locale::current());
    // The 40 codes the currency menus offer, in their order.
    static const QStringList &commonCurrencyCodes();
    // What a currency menu shows for a selection: the code's label, or "Same as app setting (<appCode>)" for
    // the empty selection, which stores no code.
    static QString currencyChoiceLabel(
        const QString &code, const QString &appCode, const Locale &locale = Locale::current());
    // A currency menu's items: "Same as app setting (<appCode>)", then the label of each common code.
    static QStringList currencyMenuLabels(const QString &appCode, const Locale &locale = Locale::current());
    // What the user typed, read leniently: "1.234,5", "$12.50" and "₹ 1,500" are all amounts.
    static std::optional<Decimal> parse(const QString &text);
    // Whether an amount field takes the text: only what amounts are written with (digits, "." and ",", a
    // sign, white space and the currency signs parse leaves out). No letter ever makes an amount, so a field
    // refuses it as it is typed rather than read the text as none.
    static bool isAmountInput(QStringView text);

signals:
    void amountsHiddenChanged();

private:
    MoneyFormat() = default;

    bool m_amountsHidden = false;
};
