/*
 * Turns POSIX locale names into the locale objects of ICU and Qt. Names are normalized when a
 * Locale is built, so the conversions below need to treat only "C" specially.
 */
#include "Locale.h"

namespace {

bool isPosixLocale(const QString &name)
{
    return name.isEmpty() || name == u"C" || name == u"POSIX";
}

// "de_DE.UTF-8@euro" → "de_DE": ICU and Qt know locales by language and region, not by code set.
QString normalized(const QString &posixName)
{
    QString name = posixName.trimmed();
    name.truncate(name.indexOf(u'@') >= 0 ? name.indexOf(u'@') : name.size());
    name.truncate(name.indexOf(u'.') >= 0 ? name.indexOf(u'.') : name.size());
    // Tested after the cuts, so "C.UTF-8", "POSIX" and an empty name all become "C", the one
    // spelling the conversions look for.
    return isPosixLocale(name) ? QStringLiteral("C") : name;
}

QString valueFor(const QProcessEnvironment &environment, const QString &categoryVariable)
{
    // A variable that is set but empty counts as unset: with LC_ALL="" and LANG="de_DE.UTF-8", the
    // result is "de_DE.UTF-8".
    for (const QString &variable : { QStringLiteral("LC_ALL"), categoryVariable, QStringLiteral("LANG") }) {
        const QString value = environment.value(variable);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("C");
}

} // namespace

// The other two members copy m_monetary, which works because the class declares it first.
Locale::Locale(const QString &name)
    : m_monetary(normalized(name))
    , m_time(m_monetary)
    , m_collation(m_monetary)
{ }

Locale Locale::fromEnvironment(const QProcessEnvironment &environment)
{
    Locale locale;
    locale.m_monetary = normalized(valueFor(environment, QStringLiteral("LC_MONETARY")));
    locale.m_time = normalized(valueFor(environment, QStringLiteral("LC_TIME")));
    locale.m_collation = normalized(valueFor(environment, QStringLiteral("LC_COLLATE")));
    return locale;
}

const Locale &Locale::current()
{
    static const Locale locale = fromEnvironment(QProcessEnvironment::systemEnvironment());
    return locale;
}

QString Locale::name(Category category) const
{
    switch (category) {
    case Category::Monetary:
        return m_monetary;
    case Category::Time:
        return m_time;
    case Category::Collation:
        return m_collation;
    }
    // Reached only by a value outside the enumeration.
    return m_monetary;
}

icu::Locale Locale::icuLocale(Category category) const
{
    const QString localeName = name(category);
    // ICU has no locale called "C"; en_US_POSIX is its counterpart.
    if (localeName == u"C")
        return icu::Locale("en_US_POSIX");
    return icu::Locale(localeName.toLatin1().constData());
}

QLocale Locale::qtLocale(Category category) const
{
    const QString localeName = name(category);
    return localeName == u"C" ? QLocale::c() : QLocale(localeName);
}
