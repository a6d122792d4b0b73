/*
 * Drives the onboarding pages: an index into a fixed list of steps selects the texts, and the last
 * known permission status decides whether a required permission lets the user continue. Index
 * changes go through setIndex, which restarts the probing, so no status carries over to the next
 * step. While the window is shown on a permission step, probe asks for the status, whenAnswered
 * waits for the future, and the answer starts the timer for the next probe. A generation number,
 * raised at each restart, ties an answer to the step it was asked for.
 */
#include "OnboardingView.h"

#include "HotKey.h"
#include "LoginItemManager.h"
#include "OnboardingFlow.h"
#include "PermissionCenter.h"
#include "PreferencesStore.h"

#include <QFutureWatcher>
#include <QVariantMap>

OnboardingView::Permissions OnboardingView::Permissions::centre()
{
    // The order must follow the struct's fields. The first two have the same type, so swapping
    // them would still compile.
    return { [](const PermissionKind &kind) { return PermissionCenter::status(kind); },
        [](const PermissionKind &kind) { return PermissionCenter::request(kind); },
        [](const PermissionKind &kind) { PermissionCenter::openSettings(kind); } };
}

OnboardingView::OnboardingView(const AppConfig &config, PreferencesStore &preferences,
    LoginItemManager &loginItem, QList<OnboardingStep> steps, std::function<void()> onFinish,
    Permissions permissions, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_preferences(preferences)
    , m_loginItem(loginItem)
    , m_steps(std::move(steps))
    , m_onFinish(std::move(onFinish))
    , m_permissions(std::move(permissions))
{
    // Single shot, since probe starts the timer again once its answer is in; a slow answer does
    // not get further probes queued behind it.
    m_pollTimer.setSingleShot(true);
    m_pollTimer.setInterval(pollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &OnboardingView::probe);
    connect(&m_loginItem, &LoginItemManager::isEnabledChanged, this, &OnboardingView::launchAtLoginChanged);
    // The note depends on the step as well as on the quick-add key, so a step change has to
    // announce it too.
    connect(this, &OnboardingView::indexChanged, this, &OnboardingView::noteChanged);
}

void OnboardingView::setQuickAddRegistered(bool registered)
{
    if (m_quickAddRegistered == registered)
        return;
    m_quickAddRegistered = registered;
    // This signal also notifies showsKeyCaps, so the keys and the advice in the note change
    // together.
    emit noteChanged();
}

OnboardingView::~OnboardingView() = default;

OnboardingStep OnboardingView::step() const
{
    // An empty list ends up here too, as index 0 is not below a count of 0.
    if (m_index < 0 || m_index >= stepCount())
        return OnboardingStep::finish();
    return m_steps.at(m_index);
}

QString OnboardingView::stepKind() const
{
    switch (step().kind) {
    case OnboardingStep::Kind::permission:
        return QStringLiteral("permission");
    case OnboardingStep::Kind::welcome:
        return QStringLiteral("welcome");
    case OnboardingStep::Kind::tryIt:
        return QStringLiteral("tryIt");
    case OnboardingStep::Kind::finish:
        return QStringLiteral("finish");
    }
    return {};
}

QString OnboardingView::primaryTitle() const
{
    return isLastStep() ? QStringLiteral("Finish") : QStringLiteral("Continue");
}

bool OnboardingView::canContinue() const
{
    return OnboardingFlow::canContinue(step(), m_permissionStatus);
}

QString OnboardingView::title() const
{
    const OnboardingStep current = step();
    switch (current.kind) {
    case OnboardingStep::Kind::permission:
        return current.request ? current.request->kind.title() : QString();
    case OnboardingStep::Kind::welcome:
        return windowTitle();
    case OnboardingStep::Kind::tryIt:
        return QStringLiteral("Take it for a spin");
    case OnboardingStep::Kind::finish:
        return QStringLiteral("You're All Set");
    }
    return {};
}

QString OnboardingView::subtitle() const
{
    const OnboardingStep current = step();
    switch (current.kind) {
    case OnboardingStep::Kind::permission:
        return current.request ? current.request->reason : QString();
    case OnboardingStep::Kind::welcome:
        // The product speaks of itself here, whatever the configured name.
        return QStringLiteral("Pennyloft keeps track of what you earn and spend, day by day, right from your "
                              "system tray.");
    case OnboardingStep::Kind::tryIt:
        return QStringLiteral("Find the ") + m_config.name
            + QStringLiteral(
                " icon in your system tray and click it \u2014 the panel opens over whatever you "
                "were doing.");
    case OnboardingStep::Kind::finish:
        return m_config.name
            + QStringLiteral(" is ready to go. Accounts, categories and budgets are waiting under the "
                             "sliders button at the "
                             "top of the panel whenever you need them.");
    }
    return {};
}

QString OnboardingView::note() const
{
    const OnboardingStep current = step();
    switch (current.kind) {
    case OnboardingStep::Kind::permission:
        // A permission step without a request reads as optional, in line with canContinue, which
        // lets it pass.
        return current.request && current.request->isRequired
            ? QStringLiteral("Required to continue.")
            : QStringLiteral("Optional. You can allow this later in System Settings.");
    case OnboardingStep::Kind::tryIt:
        if (!m_quickAddRegistered)
            return HotKey::desktopShortcutAdvice();
        return QStringLiteral(
            "Press all three at once, anywhere on the computer, and a blank expense is waiting.");
    case OnboardingStep::Kind::welcome:
    case OnboardingStep::Kind::finish:
        break;
    }
    return {};
}

QVariantList OnboardingView::beats() const
{
    const auto beat = [](const QString &lead, const QString &rest) {
        return QVariantMap { { QStringLiteral("lead"), lead }, { QStringLiteral("rest"), rest } };
    };
    return { beat(QStringLiteral("Free forever \u2014"),
                 QStringLiteral("no account, no subscription, nothing locked")),
        beat(QStringLiteral("Private by design \u2014"), QStringLiteral("everything stays on this computer")),
        beat(QStringLiteral("One click away \u2014"),
            QStringLiteral("the calendar lives in your system tray")) };
}

QVariantList OnboardingView::keyCaps() const
{
    const auto key = [](const QString &glyph, const QString &word) {
        return QVariantMap { { QStringLiteral("glyph"), glyph }, { QStringLiteral("word"), word } };
    };
    // Fixed text, not read from the registered key; keyCapsDescription spells out the same three
    // keys and has to change along with it.
    return { key(QStringLiteral("\u21E7"), QStringLiteral("Shift")),
        key(QStringLiteral("Alt"), QStringLiteral("Alt")), key(QStringLiteral("E"), QStringLiteral("E")) };
}

QString OnboardingView::keyCapsDescription() const
{
    return QStringLiteral("Shift, Alt, E \u2014 new expense from anywhere");
}

QString OnboardingView::launchAtLoginTitle() const
{
    return QStringLiteral("Launch ") + m_config.name + QStringLiteral(" at login");
}

bool OnboardingView::launchAtLogin() const
{
    return m_loginItem.isEnabled();
}

QString OnboardingView::windowTitle() const
{
    return QStringLiteral("Welcome to ") + m_config.name;
}

void OnboardingView::goForward()
{
    // Tested here as well because activateDefault calls this without asking canContinue. With four
    // steps, index 3 is the last and stays put.
    if (isLastStep() || !canContinue())
        return;
    setIndex(m_index + 1);
}

void OnboardingView::goBack()
{
    if (m_index >= 1)
        setIndex(m_index - 1);
}

void OnboardingView::finish()
{
    m_preferences.setHasCompletedOnboarding(true);
    if (m_onFinish)
        m_onFinish();
}

void OnboardingView::activateDefault()
{
    if (isLastStep())
        finish();
    else
        goForward();
}

void OnboardingView::setLaunchAtLogin(bool enabled)
{
    m_loginItem.setEnabled(enabled);
    // The checkbox shows what the system reports, also when the change did not take.
    emit launchAtLoginChanged();
}

void OnboardingView::allow()
{
    const OnboardingStep current = step();
    if (!current.request || !m_permissions.request)
        return;
    // Captured by value: an answer to a request made at generation 3 is dropped if a step change
    // or hiding the window has raised the number to 4 by then.
    const int generation = m_generation;
    whenAnswered(m_permissions.request(current.request->kind), [this, generation](PermissionStatus status) {
        if (generation == m_generation)
            setPermissionStatus(status);
    });
}

void OnboardingView::openSettings()
{
    const OnboardingStep current = step();
    if (current.request && m_permissions.openSettings)
        m_permissions.openSettings(current.request->kind);
}

void OnboardingView::setShown(bool shown)
{
    // A repeated call must not restart the probing, which would clear a known status and block a
    // required step until the next answer.
    if (m_shown == shown)
        return;
    m_shown = shown;
    restartPoll();
}

void OnboardingView::setIndex(int index)
{
    if (m_index == index)
        return;
    m_index = index;
    emit indexChanged();
    restartPoll();
    // Needed besides the signal in setPermissionStatus, which stays silent if the status was
    // already empty. Going back from an unanswered required permission to the welcome turns
    // canContinue from false to true that way.
    emit canContinueChanged();
}

void OnboardingView::setPermissionStatus(const std::optional<PermissionStatus> &status)
{
    // Probes keep repeating, so an unchanged answer must not make the bindings evaluate again each
    // time.
    if (m_permissionStatus == status)
        return;
    m_permissionStatus = status;
    emit permissionStatusChanged();
    emit canContinueChanged();
}

void OnboardingView::restartPoll()
{
    // Raised on hiding too, so answers still under way are dropped whether the step changed or the
    // window went away.
    ++m_generation;
    m_pollTimer.stop();
    setPermissionStatus(std::nullopt);
    // The first probe goes out at once, so the status does not lag a whole interval behind the
    // step.
    if (m_shown && step().kind == OnboardingStep::Kind::permission)
        probe();
}

void OnboardingView::probe()
{
    const OnboardingStep current = step();
    // Returning here leaves the timer stopped, so probing rests until restartPoll runs again.
    if (!m_shown || !current.request || !m_permissions.status)
        return;
    const int generation = m_generation;
    whenAnswered(m_permissions.status(current.request->kind), [this, generation](PermissionStatus status) {
        // A stale answer must leave before the timer is started: the timer is shared, and starting
        // it would delay the current step's next probe.
        if (generation != m_generation)
            return;
        // An unknown answer keeps what was known before.
        if (status != PermissionStatus::unknown)
            setPermissionStatus(status);
        // Started after granted as well, so a permission withdrawn while the step is up blocks a
        // required step again at a later probe.
        m_pollTimer.start();
    });
}

void OnboardingView::whenAnswered(
    const QFuture<PermissionStatus> &answer, const std::function<void(PermissionStatus)> &handle)
{
    // The watcher goes with the view, so an answer that arrives later is dropped.
    auto *watcher = new QFutureWatcher<PermissionStatus>(this);
    // The handler is copied into the lambda because the reference parameter may be gone when the
    // answer arrives.
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, handle] {
        // A cancelled future can finish without a result, and then there is nothing to read.
        if (watcher->future().resultCount() > 0)
            handle(watcher->result());
        // The watcher is the sender of the signal being handled, so its deletion waits for the
        // event loop.
        watcher->deleteLater();
    });
    // Set only after connecting, so that a future that has already finished is not missed.
    watcher->setFuture(answer);
}
