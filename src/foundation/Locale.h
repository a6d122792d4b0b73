#pragma once

#include <QLocale>
#include <QProcessEnvironment>
#include <QString>

#include <unicode/locid.h>

// The user's locale, read from the environment as the C library reads it: LC_ALL, else the variable of
// the kind of text (LC_MONETARY, LC_TIME, LC_COLLATE), else LANG. Every ICU and Qt formatting call is
// given it explicitly, so neither library's own default locale ever decides a text.
class Locale
{
public:
    enum class Category { Monetary, Time, Collation };

    // One POSIX locale name ("de_DE", "de_DE.UTF-8", "C") for every kind of text.
    explicit Locale(const QString &name = QStringLiteral("C"));
    static Locale fromEnvironment(const QProcessEnvironment &environment);
    // The process's locale, read from its environment once, on first use.
    static const Locale &current();

    // The name without code set or modifier: "de_DE", or "C" for the POSIX locale.
    QString name(Category category) const;
    icu::Locale icuLocale(Category category) const;
    QLocale qtLocale(Category category) const;

    friend bool operator==(const Locale &, const Locale &) = default;

private:
    QString m_monetary;
    QString m_time;
    QString m_collation;
};
