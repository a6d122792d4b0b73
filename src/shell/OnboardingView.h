#pragma once

#include "AppConfig.h"
#include "OnboardingStep.h"
#include "PermissionKind.h"
#include "PermissionStatus.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class LoginItemManager;
class PreferencesStore;

// What the onboarding window shows and does: the current step and its texts, the page position, Back,
// Continue and Finish, and while a permission step is up, its status probed once a second.
class OnboardingView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the onboarding window controller")
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(int stepCount READ stepCount CONSTANT)
    Q_PROPERTY(QString stepId READ stepId NOTIFY indexChanged)
    Q_PROPERTY(QString stepKind READ stepKind NOTIFY indexChanged)
    Q_PROPERTY(bool isLastStep READ isLastStep NOTIFY indexChanged)
    Q_PROPERTY(bool showsBack READ showsBack NOTIFY indexChanged)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY indexChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY canContinueChanged)
    Q_PROPERTY(QString title READ title NOTIFY indexChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY indexChanged)
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)
    Q_PROPERTY(bool showsKeyCaps READ quickAddRegistered NOTIFY noteChanged)
    Q_PROPERTY(QVariantList beats READ beats CONSTANT)
    Q_PROPERTY(QVariantList keyCaps READ keyCaps CONSTANT)
    Q_PROPERTY(QString keyCapsDescription READ keyCapsDescription CONSTANT)
    Q_PROPERTY(QString launchAtLoginTitle READ launchAtLoginTitle CONSTANT)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(bool permissionGranted READ permissionGranted NOTIFY permissionStatusChanged)
    Q_PROPERTY(QString windowTitle READ windowTitle CONSTANT)

public:
    // The permission centre's operations; tests put their own answers in.
    struct Permissions {
        std::function<QFuture<PermissionStatus>(const PermissionKind &)> status;
        std::function<QFuture<PermissionStatus>(const PermissionKind &)> request;
        std::function<void(const PermissionKind &)> openSettings;

        static Permissions centre();
    };

    static constexpr int pollIntervalMs = 1000;

    // The preferences and the login item must outlive the view. `onFinish` runs after Finish stored
    // completion.
    OnboardingView(const AppConfig &config, PreferencesStore &preferences, LoginItemManager &loginItem,
        QList<OnboardingStep> steps, std::function<void()> onFinish,
        Permissions permissions = Permissions::centre(), QObject *parent = nullptr);
    ~OnboardingView() override;

    const QList<OnboardingStep> &steps() const { return m_steps; }
    int index() const { return m_index; }
    int stepCount() const { return int(m_steps.size()); }
    // The step at the index; finish outside the list.
    OnboardingStep step() const;
    QString stepId() const { return step().id(); }
    QString stepKind() const;
    bool isLastStep() const { return m_index >= stepCount() - 1; }
    bool showsBack() const { return m_index >= 1; }
    QString primaryTitle() const;
    bool canContinue() const;
    std::optional<PermissionStatus> permissionStatus() const { return m_permissionStatus; }
    bool permissionGranted() const { return m_permissionStatus == PermissionStatus::granted; }

    QString title() const;
    QString subtitle() const;
    QString note() const;
    // The welcome's three beats: {lead, rest}.
    QVariantList beats() const;
    // The try-it step's keys: {glyph, word}.
    QVariantList keyCaps() const;
    QString keyCapsDescription() const;
    QString launchAtLoginTitle() const;
    bool launchAtLogin() const;
    // Whether the quick-add key is registered: the try-it step shows the keys, else what to bind instead.
    bool quickAddRegistered() const { return m_quickAddRegistered; }
    void setQuickAddRegistered(bool registered);
    QString windowTitle() const;

    // Continue: the next step, when the current one allows it.
    Q_INVOKABLE void goForward();
    Q_INVOKABLE void goBack();
    // Stores completion, then closes.
    Q_INVOKABLE void finish();
    // Return: the enabled default button, Continue or Finish.
    Q_INVOKABLE void activateDefault();
    Q_INVOKABLE void setLaunchAtLogin(bool enabled);
    // The permission step's two buttons.
    Q_INVOKABLE void allow();
    Q_INVOKABLE void openSettings();
    // The window was shown or hidden: the permission probe runs only while it is shown.
    Q_INVOKABLE void setShown(bool shown);

signals:
    void indexChanged();
    void noteChanged();
    void canContinueChanged();
    void permissionStatusChanged();
    void launchAtLoginChanged();

private:
    void setIndex(int index);
    void setPermissionStatus(const std::optional<PermissionStatus> &status);
    // Forgets the last status and starts probing the current step afresh.
    void restartPoll();
    void probe();
    void whenAnswered(
        const QFuture<PermissionStatus> &answer, const std::function<void(PermissionStatus)> &handle);

    AppConfig m_config;
    PreferencesStore &m_preferences;
    LoginItemManager &m_loginItem;
    QList<OnboardingStep> m_steps;
    std::function<void()> m_onFinish;
    Permissions m_permissions;
    int m_index = 0;
    std::optional<PermissionStatus> m_permissionStatus;
    bool m_shown = false;
    bool m_quickAddRegistered = true;
    // Answers that arrive after the step changed are dropped.
    int m_generation = 0;
    QTimer m_pollTimer;
};
