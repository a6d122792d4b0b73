#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class PreferencesStore;
struct AppConfig;

// The block of settings and counts that may go with a piece of feedback: no amounts, notes or names.
struct FeedbackDiagnostics {
    // Where the store file is and how big; an empty path when there is no data folder.
    struct StoreFileSummary {
        QString path;
        std::optional<qint64> bytes;
    };

    // The number of records of each kind.
    struct RecordCounts {
        qsizetype accounts = 0;
        qsizetype categories = 0;
        qsizetype transactions = 0;
        qsizetype recurringRules = 0;
        qsizetype budgets = 0;
        qsizetype people = 0;
    };

    QString appVersion;
    QString os;
    QStringList settings;
    QStringList counts;
    std::optional<QString> storePath;
    std::optional<qint64> storeBytes;

    // The block as the application stands: without preferences no settings lines, without counts no
    // counts line.
    static FeedbackDiagnostics collect(const AppConfig &config, const QString &os,
        const PreferencesStore *preferences, const std::optional<RecordCounts> &counts,
        const StoreFileSummary &storeFile);
    static QStringList settingsLines(const PreferencesStore &preferences);
    static QStringList countEntries(const RecordCounts &counts);

    // One line each, joined by line feeds, with every occurrence of `home` replaced by "~".
    QString text(const QString &home) const;
    static QString mask(const QString &text, const QString &home);
    static QString sizeText(qint64 bytes);

    friend bool operator==(const FeedbackDiagnostics &, const FeedbackDiagnostics &) = default;
};
