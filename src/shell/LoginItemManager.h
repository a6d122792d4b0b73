#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Launch at login through the XDG autostart file ~/.config/autostart/<bundle id>.desktop.
// isEnabled always shows what the file system holds after a change.
class LoginItemManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The root state owns the login item.")
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)

public:
    // `autostartFile` and `executable` default to the user's autostart folder and this program.
    explicit LoginItemManager(QString autostartFile = {}, QString executable = {}, QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    Q_INVOKABLE void setEnabled(bool enabled);

    const QString &autostartFile() const { return m_file; }

    // The desktop entry written for `executable`.
    static QByteArray desktopEntry(const QString &name, const QString &executable);
    // One argument of an Exec= value, quoted and escaped as desktop entries require.
    static QString execArgument(const QString &argument);

signals:
    void isEnabledChanged();

private:
    bool readStatus() const;

    QString m_file;
    QString m_executable;
    bool m_enabled = false;
};
