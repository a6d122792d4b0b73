/*
 * Runs update checks on a timer or at the user's request and keeps the flag that says whether an
 * update is available. Both kinds go through the same checker and end in `handle`, which updates
 * the flag or logs the failure, and shows a prompt only when the user asked. The checker exists
 * only when updating is configured and the updater was told to start; without it the automatic
 * checks are off and a request by the user gets the not-set-up prompt. The stored preference
 * decides whether the timer runs.
 */
#include "UpdateManager.h"

#include "AppConfig.h"
#include "Log.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QWidget>

namespace {

constexpr int firstCheckDelayMs = 10'000;
// 86,400,000 ms, which fits the int a QTimer interval takes; about 24 days is the limit.
constexpr int checkIntervalMs = 24 * 60 * 60 * 1000;

class MessageBoxPrompts final : public UpdatePrompts
{
public:
    void notSetUp(const QString &message, const QString &informativeText) override
    {
        QMessageBox box(QMessageBox::Information, QApplication::applicationName(), message);
        box.setInformativeText(informativeText);
        box.exec();
    }

    void upToDate(const QString &message) override
    {
        QMessageBox box(QMessageBox::Information, QApplication::applicationName(), message);
        box.exec();
    }

    void failed(const QString &message, const QString &reason) override
    {
        QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), message);
        box.setInformativeText(reason);
        // The reason can hold text from outside the program, so markup in it is shown as typed.
        // The same goes for the version and notes in `offerUpdate`.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

    bool offerUpdate(const UpdateInfo &update) override
    {
        QMessageBox box(QMessageBox::Information, QApplication::applicationName(),
            QStringLiteral("Version %1 is available.").arg(update.version));
        box.setInformativeText(update.notes);
        box.setTextFormat(Qt::PlainText);
        box.setStandardButtons(QMessageBox::Open | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Open);
        // Cancel, Escape and closing the box all give false.
        return box.exec() == QMessageBox::Open;
    }
};

} // namespace

// Prompts passed in stay the caller's and must outlive the manager; the message boxes are created
// and owned here only when none are given.
UpdateManager::UpdateManager(const AppConfig &config, bool startUpdater, UserDefaults &defaults,
    HTTPClient &http, UpdatePrompts *prompts, QObject *parent)
    : QObject(parent)
    , m_isConfigured(config.isUpdaterConfigured() && !config.updateFeedURL.isEmpty())
    , m_defaults(defaults)
    , m_http(http)
    , m_ownPrompts(prompts ? nullptr : std::make_unique<MessageBoxPrompts>())
    , m_prompts(prompts ? prompts : m_ownPrompts.get())
{
    if (m_isConfigured && startUpdater) {
        m_checker = std::make_unique<UpdateChecker>(m_http, QUrl(config.updateFeedURL),
            config.updatePublicKey.toLatin1(), config.version, config.build);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // The first timeout comes after ten seconds; from then on the timer repeats daily.
            m_timer.setInterval(checkIntervalMs);
            checkInBackground();
        });
        scheduleAutomaticChecks();
    }
}

UpdateManager::~UpdateManager() = default;

void UpdateManager::setAllowInsecureLoopback(bool allowed)
{
    if (m_checker)
        m_checker->setAllowInsecureLoopback(allowed);
}

// Without a checker this is false whatever the stored preference says.
bool UpdateManager::automaticallyChecks() const
{
    if (!m_checker)
        return false;
    // On unless the user turned it off.
    return !m_defaults.contains(QLatin1String(automaticKey))
        || m_defaults.boolValue(QLatin1String(automaticKey));
}

void UpdateManager::setAutomaticallyChecks(bool enabled)
{
    if (!m_checker)
        return;
    // Read before the write: with no stored value the setting is already on, so storing true for
    // the first time signals nothing, while storing false does.
    const bool before = automaticallyChecks();
    m_defaults.setBool(QLatin1String(automaticKey), enabled);
    scheduleAutomaticChecks();
    if (before != enabled)
        emit automaticallyChecksChanged();
}

void UpdateManager::scheduleAutomaticChecks()
{
    if (automaticallyChecks()) {
        // A running timer is left alone, so setting the preference to true again doesn't bring the
        // next check forward. Turning it off and on starts over with the ten-second delay.
        if (!m_timer.isActive()) {
            m_timer.setInterval(firstCheckDelayMs);
            m_timer.start();
        }
    } else {
        m_timer.stop();
    }
}

void UpdateManager::checkForUpdates()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        window->activateWindow();
    if (!m_checker) {
        m_prompts->notSetUp(QStringLiteral("Updates aren't set up yet"),
            QStringLiteral("Run scripts/setup-signing.sh to create this app's update key, then "
                           "publish a release."));
        return;
    }
    m_checker->check(this, [this](const UpdateChecker::Outcome &outcome) { handle(outcome, true); });
}

void UpdateManager::checkInBackground()
{
    if (m_checker)
        m_checker->check(this, [this](const UpdateChecker::Outcome &outcome) { handle(outcome, false); });
}

// A failed check leaves the flag as it was, so an update found earlier stays announced.
void UpdateManager::handle(const UpdateChecker::Outcome &outcome, bool userInitiated)
{
    using Kind = UpdateChecker::Outcome::Kind;
    switch (outcome.kind) {
    case Kind::UpdateFound:
        didFindUpdate();
        // The flag's change is still queued at this point; a message box runs its own event loop,
        // so the change is delivered while the box is open.
        if (userInitiated && m_prompts->offerUpdate(outcome.update))
            QDesktopServices::openUrl(outcome.update.url);
        break;
    case Kind::NoUpdate:
        didNotFindUpdate();
        if (userInitiated)
            m_prompts->upToDate(QStringLiteral("You're up to date."));
        break;
    case Kind::Failed:
        qCWarning(Log::app(), "Update check failed: %s", qUtf8Printable(outcome.failure));
        if (userInitiated)
            m_prompts->failed(QStringLiteral("Couldn't check for updates."), outcome.failure);
        break;
    }
}

void UpdateManager::didFindUpdate()
{
    // With `this` as the context, a queued call is dropped if the manager is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { setUpdateAvailable(true); }, Qt::QueuedConnection);
}

void UpdateManager::didNotFindUpdate()
{
    QMetaObject::invokeMethod(
        this, [this] { setUpdateAvailable(false); }, Qt::QueuedConnection);
}

void UpdateManager::setUpdateAvailable(bool available)
{
    // Repeated checks with the same answer emit no signal.
    if (m_updateAvailable == available)
        return;
    m_updateAvailable = available;
    emit updateAvailableChanged();
}
