/*
 * Switches launch at login on and off by writing or deleting a desktop entry in the autostart
 * folder. The file is the only lasting record: the constructor reads the state from it, and each
 * change reads it again before the cached flag and its signal are updated, so the flag follows the
 * file and not the request.
 */
#include "LoginItemManager.h"

#include "AppConfig.h"
#include "Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

LoginItemManager::LoginItemManager(QString autostartFile, QString executable, QObject *parent)
    : QObject(parent)
    , m_file(std::move(autostartFile))
    , m_executable(std::move(executable))
{
    if (m_file.isEmpty()) {
        m_file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/autostart/") + AppConfig::current().bundleID + QStringLiteral(".desktop");
    }
    if (m_executable.isEmpty())
        m_executable = QCoreApplication::applicationFilePath();
    m_enabled = readStatus();
}

QString LoginItemManager::execArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString quoted = argument;
    // A bare % would start a field code.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // An empty argument needs quotes too, as it would otherwise vanish from the command line.
    const bool needsQuotes = quoted.isEmpty()
        || std::any_of(quoted.cbegin(), quoted.cend(), [](QChar c) { return reserved.contains(c); });
    if (needsQuotes) {
        QString inner;
        for (QChar c : quoted) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
                || c == QLatin1Char('\\'))
                inner += QLatin1Char('\\');
            inner += c;
        }
        quoted = QLatin1Char('"') + inner + QLatin1Char('"');
    }
    // The value is also a desktop-entry string, whose own escapes apply first when it is read.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // Has to follow the doubling of backslashes, or the one added here would be doubled as well. A
    // path a$b is "a\$b" after quoting and ends as "a\\$b".
    quoted.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    quoted.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return quoted;
}

QByteArray LoginItemManager::desktopEntry(const QString &name, const QString &executable)
{
    // One arg() call with all three values does not look for markers in the inserted text: a path
    // with %1 in it arrives as %%1 and stays so.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "Icon=%3\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(name, execArgument(executable), AppConfig::current().bundleID);
    return entry.toUtf8();
}

void LoginItemManager::setEnabled(bool enabled)
{
    if (enabled) {
        QDir().mkpath(QFileInfo(m_file).absolutePath());
        // QSaveFile replaces the old file only on commit(), so a failed write leaves the former
        // entry whole.
        QSaveFile file(m_file);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(desktopEntry(AppConfig::current().name, m_executable)) < 0 || !file.commit()) {
            qCWarning(Log::app(), "Could not write the autostart file %s: %s", qUtf8Printable(m_file),
                qUtf8Printable(file.errorString()));
        }
    } else if (QFile::exists(m_file) && !QFile::remove(m_file)) {
        qCWarning(Log::app(), "Could not remove the autostart file %s", qUtf8Printable(m_file));
    }
    const bool status = readStatus();
    if (status != m_enabled) {
        m_enabled = status;
        emit isEnabledChanged();
    }
}

bool LoginItemManager::readStatus() const
{
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The desktop's settings may keep the file but switch it off.
    const QByteArray content = file.readAll();
    // The leading line break ties each key to the start of a line, so X-Hidden=true does not
    // match. Enabling writes the whole entry anew and so drops a Hidden=true line.
    return !content.contains("\nHidden=true") && !content.contains("\nX-GNOME-Autostart-enabled=false");
}
