#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

// A small persistent key-value store per user: one JSON object in a file, so a Boolean stays a Boolean
// across launches. Every change is written at once, atomically. A file that cannot be read or is not a
// JSON object reads as empty; before the first change is written it is kept beside the new file under
// "<name>.unreadable", so nothing the user had is lost.
class UserDefaults
{
public:
    // <XDG config home>/<bundle id>/preferences.json
    static QString standardPath();
    // The one store over the standard file that the whole application shares.
    static UserDefaults &standard();

    explicit UserDefaults(const QString &path);

    QString path() const { return m_path; }

    bool contains(const QString &key) const { return m_values.contains(key); }
    // The stored value with its type; undefined when the key is absent.
    QJsonValue value(const QString &key) const { return m_values.value(key); }
    // A Boolean reading: a Boolean as it is, a number when non-zero, a text that reads "true", "yes" or a
    // non-zero number; false otherwise, and when the key is absent.
    bool boolValue(const QString &key) const;
    // A text reading: a text as it is, a number as its digits; none otherwise.
    std::optional<QString> stringValue(const QString &key) const;

    void setValue(const QString &key, const QJsonValue &value);
    void setBool(const QString &key, bool value) { setValue(key, value); }
    void setString(const QString &key, const QString &value) { setValue(key, value); }
    void remove(const QString &key);

private:
    static std::optional<QJsonObject> read(const QString &path);
    void update(const std::function<void(QJsonObject &)> &change);
    bool setAsideUnreadableFile() const;
    void write(QJsonObject values);

    QString m_path;
    QJsonObject m_values;
};
