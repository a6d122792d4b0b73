/*
 * Takes a snapshot of version, system, settings, record counts and store file, and renders it as
 * the block that goes with feedback. collect() turns the live sources into strings and optional
 * values; text() lays them out and masks the home folder as its last step. A source that is absent
 * leaves its field empty, and text() then omits its line.
 */
#include "FeedbackDiagnostics.h"

#include "AppConfig.h"
#include "Locale.h"
#include "PreferencesStore.h"

FeedbackDiagnostics FeedbackDiagnostics::collect(const AppConfig &config, const QString &os,
    const PreferencesStore *preferences, const std::optional<RecordCounts> &counts,
    const StoreFileSummary &storeFile)
{
    FeedbackDiagnostics diagnostics;
    diagnostics.appVersion = config.name + u' ' + config.versionString();
    diagnostics.os = os;
    if (preferences)
        diagnostics.settings = settingsLines(*preferences);
    if (counts)
        diagnostics.counts = countEntries(*counts);
    if (!storeFile.path.isEmpty())
        diagnostics.storePath = storeFile.path;
    // Copied even without a path, but text() shows the size only beside one.
    diagnostics.storeBytes = storeFile.bytes;
    return diagnostics;
}

QStringList FeedbackDiagnostics::settingsLines(const PreferencesStore &preferences)
{
    return {
        QStringLiteral("Appearance: ") + (preferences.darkMode() ? u"dark"_qs : u"light"_qs),
        QStringLiteral("Amounts shown: ") + (preferences.showAmounts() ? u"yes"_qs : u"masked"_qs),
        QStringLiteral("Currency: ") + preferences.currencyCode().value_or(QStringLiteral("set by region")),
        QStringLiteral("Multi-currency: ") + (preferences.multiCurrencyEnabled() ? u"on"_qs : u"off"_qs),
    };
}

QStringList FeedbackDiagnostics::countEntries(const RecordCounts &counts)
{
    // The words stay plural whatever the number.
    return {
        QString::number(counts.accounts) + QStringLiteral(" accounts"),
        QString::number(counts.categories) + QStringLiteral(" categories"),
        QString::number(counts.transactions) + QStringLiteral(" transactions"),
        QString::number(counts.recurringRules) + QStringLiteral(" recurring rules"),
        QString::number(counts.budgets) + QStringLiteral(" budgets"),
        QString::number(counts.people) + QStringLiteral(" people"),
    };
}

QString FeedbackDiagnostics::text(const QString &home) const
{
    // These two lines are present even when empty, unlike the ones that follow.
    QStringList lines { appVersion, os };
    lines += settings;
    if (!counts.isEmpty())
        lines.append(counts.join(QStringLiteral(", ")));
    if (storePath && !storePath->isEmpty()) {
        QString line = QStringLiteral("Data file: ") + *storePath;
        if (storeBytes)
            line += QStringLiteral(" (") + sizeText(*storeBytes) + u')';
        lines.append(line);
    }
    // Masking the joined text, not just the path, also covers a home folder that appears in
    // another line.
    return mask(lines.join(u'\n'), home);
}

QString FeedbackDiagnostics::mask(const QString &text, const QString &home)
{
    // Replacing an empty string would insert "~" around every character.
    if (home.isEmpty())
        return text;
    QString masked = text;
    // With the home "/home/me", "/home/me/data" becomes "~/data".
    return masked.replace(home, QStringLiteral("~"), Qt::CaseSensitive);
}

// Keeps one decimal: 1536000 bytes read as "1.5 MB" in an English locale.
QString FeedbackDiagnostics::sizeText(qint64 bytes)
{
    // The desktop's file managers count in decimal units (kB, MB).
    return Locale::current()
        .qtLocale(Locale::Category::Monetary)
        .formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}
