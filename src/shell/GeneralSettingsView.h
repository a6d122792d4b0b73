#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <utility>

class AppState;

// The General tab: launch at login, the quick-add shortcut, the app's currency, multi-currency with its
// one-time confirmation and footnote, showing amounts, and automatic update checks.
class GeneralSettingsView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the Settings window controller")
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(QString quickAddText READ quickAddText NOTIFY quickAddChanged)
    Q_PROPERTY(bool quickAddIsShortcut READ quickAddIsShortcut NOTIFY quickAddChanged)
    Q_PROPERTY(QString quickAddCommand READ quickAddCommand CONSTANT)
    Q_PROPERTY(QStringList currencyRows READ currencyRows CONSTANT)
    Q_PROPERTY(int currencyIndex READ currencyIndex NOTIFY currencyChanged)
    Q_PROPERTY(QString currencyText READ currencyText NOTIFY currencyChanged)
    Q_PROPERTY(bool multiCurrencyEnabled READ multiCurrencyEnabled NOTIFY multiCurrencyChanged)
    Q_PROPERTY(bool pendingMultiCurrency READ pendingMultiCurrency NOTIFY pendingMultiCurrencyChanged)
    Q_PROPERTY(QString multiCurrencyFootnote READ multiCurrencyFootnote NOTIFY multiCurrencyFootnoteChanged)
    Q_PROPERTY(bool showAmounts READ showAmounts NOTIFY showAmountsChanged)
    Q_PROPERTY(QString showAmountsFootnote READ showAmountsFootnote NOTIFY showAmountsChanged)
    Q_PROPERTY(bool showsUpdateToggle READ showsUpdateToggle CONSTANT)
    Q_PROPERTY(
        bool checksForUpdates READ checksForUpdates WRITE setChecksForUpdates NOTIFY checksForUpdatesChanged)
    Q_PROPERTY(QString confirmationTitle READ confirmationTitle CONSTANT)
    Q_PROPERTY(QString confirmationMessage READ confirmationMessage CONSTANT)

public:
    // The currencies the menu offers after following the region: {code, label}.
    static const QList<std::pair<QString, QString>> &currencies();

    // The state must outlive the view.
    explicit GeneralSettingsView(AppState &appState, QObject *parent = nullptr);

    bool launchAtLogin() const;
    Q_INVOKABLE void setLaunchAtLogin(bool enabled);

    // The shortcut, or where the desktop's own shortcut must point when it could not be taken.
    QString quickAddText() const;
    bool quickAddIsShortcut() const;
    // What the desktop's own shortcut must run.
    static QString quickAddCommand();

    // "Follow my system's region", then the currencies' labels.
    QStringList currencyRows() const;
    // The row of the stored code: 0 for none, -1 for a code the menu does not offer.
    int currencyIndex() const;
    // What the closed menu reads.
    QString currencyText() const;
    // Row 0 removes the stored code; another row stores its code.
    Q_INVOKABLE void chooseCurrency(int row);

    bool multiCurrencyEnabled() const;
    // The toggle flipped: on asks once for confirmation, off turns it off at once.
    Q_INVOKABLE void setMultiCurrency(bool enabled);
    bool pendingMultiCurrency() const { return m_pendingMultiCurrency; }
    // The confirmation's Enable, and its Cancel or any other way of closing it.
    Q_INVOKABLE void confirmMultiCurrency();
    Q_INVOKABLE void dismissMultiCurrency();
    QString confirmationTitle() const;
    QString confirmationMessage() const;
    // Accounts' codes other than the app's currency, sorted.
    QStringList foreignCurrencies() const;
    // Empty when there is nothing to say.
    QString multiCurrencyFootnote() const;

    bool showAmounts() const;
    Q_INVOKABLE void setShowAmounts(bool shown);
    QString showAmountsFootnote() const;

    bool showsUpdateToggle() const;
    bool checksForUpdates() const { return m_checksForUpdates; }
    // Written to the updater, then read back: without one it stays off.
    void setChecksForUpdates(bool enabled);
    // The tab came into view: the update toggle shows the updater's flag again.
    Q_INVOKABLE void appear();

signals:
    void launchAtLoginChanged();
    void quickAddChanged();
    void currencyChanged();
    void multiCurrencyChanged();
    void pendingMultiCurrencyChanged();
    void multiCurrencyFootnoteChanged();
    void showAmountsChanged();
    void checksForUpdatesChanged();

private:
    void setPendingMultiCurrency(bool pending);
    void setChecksShown(bool enabled);

    AppState &m_appState;
    bool m_pendingMultiCurrency = false;
    bool m_checksForUpdates = false;
};
