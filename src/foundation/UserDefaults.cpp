/*
 * Keeps settings as one JSON object in memory and puts each change into a file at once. Readings
 * come from m_values alone, filled at construction and replaced by update, so what another store
 * writes shows only after this one's next change. setValue and remove both go through update,
 * which rereads the file, applies the change and hands the result to write. read tells a missing
 * file (an empty object) from an unreadable one (no value), and update relies on that to set the
 * latter aside first.
 */
#include "UserDefaults.h"

#include "AppConfig.h"
#include "Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>

QString UserDefaults::standardPath()
{
    const QString bundleID = AppConfig::current().bundleID;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/'
        + (bundleID.isEmpty() ? QStringLiteral("Pennyloft") : bundleID) + QStringLiteral("/preferences.json");
}

UserDefaults &UserDefaults::standard()
{
    // The path is worked out on the first call only, so the bundle ID must be settled before then.
    static UserDefaults defaults(standardPath());
    return defaults;
}

UserDefaults::UserDefaults(const QString &path)
    : m_path(path)
    , m_values(read(path).value_or(QJsonObject {}))
{ }

bool UserDefaults::boolValue(const QString &key) const
{
    const QJsonValue stored = value(key);
    switch (stored.type()) {
    case QJsonValue::Bool:
        return stored.toBool();
    case QJsonValue::Double:
        return stored.toDouble() != 0;
    case QJsonValue::String: {
        // " Yes " and "2" read as true, "0.0" and "on" as false.
        const QString text = stored.toString().trimmed();
        if (text.compare(u"true", Qt::CaseInsensitive) == 0 || text.compare(u"yes", Qt::CaseInsensitive) == 0)
            return true;
        bool isNumber = false;
        const double number = text.toDouble(&isNumber);
        return isNumber && number != 0;
    }
    default:
        return false;
    }
}

std::optional<QString> UserDefaults::stringValue(const QString &key) const
{
    const QJsonValue stored = value(key);
    if (stored.isString())
        return stored.toString();
    // The shortest digits that read back as the same number: 0.1 gives "0.1".
    if (stored.isDouble())
        return QString::number(stored.toDouble(), 'g', QLocale::FloatingPointShortest);
    return std::nullopt;
}

void UserDefaults::setValue(const QString &key, const QJsonValue &value)
{
    update([&](QJsonObject &values) { values.insert(key, value); });
}

void UserDefaults::remove(const QString &key)
{
    update([&](QJsonObject &values) { values.remove(key); });
}

void UserDefaults::update(const std::function<void(QJsonObject &)> &change)
{
    // Another store over the same file may have written since: keep its keys.
    const std::optional<QJsonObject> stored = read(m_path);
    // With {a: 1, b: 2} in the file and only {a: 1} in memory, setting a to 3 writes {a: 3, b: 2}.
    // Memory is the base only when the file can't be read.
    QJsonObject values = stored.value_or(m_values);
    change(values);
    // An unreadable file may still hold the user's other settings: it is kept, never overwritten.
    if (!stored && !setAsideUnreadableFile()) {
        // The change lives in memory only; the next update starts from it if the file is still
        // unreadable.
        m_values = std::move(values);
        return;
    }
    write(std::move(values));
}

bool UserDefaults::setAsideUnreadableFile() const
{
    if (!QFileInfo(m_path).isFile()) {
        qCCritical(Log::app()) << "Preferences can't be saved: something other than a file is at" << m_path;
        return false;
    }
    QString kept = m_path + QStringLiteral(".unreadable");
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = m_path + QStringLiteral(".unreadable-") + QString::number(n);
    if (!QFile::rename(m_path, kept)) {
        qCCritical(Log::app()) << "Can't keep the unreadable preferences file, so changes stay unsaved:"
                               << m_path;
        return false;
    }
    qCWarning(Log::app()) << "Kept the unreadable preferences file as" << kept;
    return true;
}

std::optional<QJsonObject> UserDefaults::read(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QJsonObject {};
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(Log::app()) << "Can't read preferences, using defaults:" << path << file.errorString();
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // An empty file ends here, as does valid JSON whose root is an array.
    if (!document.isObject()) {
        qCWarning(Log::app()) << "Preferences file is not a JSON object, using defaults:" << path
                              << error.errorString();
        return std::nullopt;
    }
    return document.object();
}

void UserDefaults::write(QJsonObject values)
{
    // Memory is set first, so readings see the change even when the write fails.
    m_values = std::move(values);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // The target is replaced only on commit, so a failed write leaves the old file whole.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(m_values).toJson()) < 0
        || !file.commit())
        qCWarning(Log::app()) << "Can't write preferences:" << m_path << file.errorString();
}
