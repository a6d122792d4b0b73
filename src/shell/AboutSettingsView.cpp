/*
 * Keeps no data of its own beyond a reference to the root state: texts, visibility and links are
 * worked out from the configuration or the update manager when read, and the user's actions are
 * passed straight on. The update button's title is the one value announced as changing.
 */
#include "AboutSettingsView.h"

#include "AppState.h"
#include "UpdateManager.h"

#include <QUrl>
#include <QVariantMap>

AboutSettingsView::AboutSettingsView(AppState &appState, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
{
    // The title is computed on every read, so relaying the manager's signal is enough to refresh
    // it.
    connect(appState.updates(), &UpdateManager::updateAvailableChanged, this,
        &AboutSettingsView::updateButtonTitleChanged);
}

QString AboutSettingsView::name() const
{
    return m_appState.config().name;
}

QString AboutSettingsView::versionText() const
{
    return QStringLiteral("Version ") + m_appState.config().versionString();
}

QString AboutSettingsView::updateButtonTitle() const
{
    return m_appState.updates()->updateAvailable() ? QStringLiteral("Update Available\u2026")
                                                   : QStringLiteral("Check for Updates\u2026");
}

bool AboutSettingsView::showsUpdateCheck() const
{
    return m_appState.updates()->isConfigured();
}

bool AboutSettingsView::showsWhatsNew() const
{
    return m_appState.releaseNotesConfigured();
}

QVariantList AboutSettingsView::links() const
{
    const AppConfig &config = m_appState.config();
    QVariantList result;
    // Rows appear in the order of the calls below, and a link that cannot be built leaves no gap.
    const auto add = [&result](
                         const QString &title, const QString &symbol, const QUrl &url, const QString &help) {
        result << QVariantMap { { QStringLiteral("title"), title }, { QStringLiteral("symbol"), symbol },
            { QStringLiteral("url"), url }, { QStringLiteral("help"), help } };
    };
    if (const auto site = config.siteURL(QString()))
        add(QStringLiteral("Website"), QStringLiteral("globe"), *site, {});
    if (!config.supportEmail.isEmpty()) {
        // Strict parsing does not repair a malformed address: the URL comes out invalid and the
        // Support row is left out.
        const QUrl mail(QStringLiteral("mailto:") + config.supportEmail, QUrl::StrictMode);
        if (mail.isValid())
            add(QStringLiteral("Support"), QStringLiteral("envelope"), mail, {});
    }
    if (const auto page = config.supportPageURL())
        add(QStringLiteral("Buy me a coffee"), QStringLiteral("cup.and.saucer"), *page,
            QStringLiteral("Optional support."));
    return result;
}

void AboutSettingsView::showWhatsNew()
{
    m_appState.showWhatsNew();
}

void AboutSettingsView::showFeedback()
{
    m_appState.showFeedback();
}

void AboutSettingsView::checkForUpdates()
{
    m_appState.updates()->checkForUpdates();
}
