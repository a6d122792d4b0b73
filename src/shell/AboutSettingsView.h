#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AppState;

// The About tab: the app's name and version, What's New, feedback, the update check, and the links
// the configuration allows.
class AboutSettingsView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the Settings window controller")
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(QString updateButtonTitle READ updateButtonTitle NOTIFY updateButtonTitleChanged)
    Q_PROPERTY(QVariantList links READ links CONSTANT)
    // What the build's configuration does not provide stays out of sight.
    Q_PROPERTY(bool showsUpdateCheck READ showsUpdateCheck CONSTANT)
    Q_PROPERTY(bool showsWhatsNew READ showsWhatsNew CONSTANT)

public:
    // The state must outlive the view.
    explicit AboutSettingsView(AppState &appState, QObject *parent = nullptr);

    QString name() const;
    QString versionText() const;
    QString updateButtonTitle() const;
    // Website, Support and Buy me a coffee, each {title, symbol, url, help} and only when its address
    // can be built.
    QVariantList links() const;
    bool showsUpdateCheck() const;
    bool showsWhatsNew() const;

    Q_INVOKABLE void showWhatsNew();
    Q_INVOKABLE void showFeedback();
    Q_INVOKABLE void checkForUpdates();

signals:
    void updateButtonTitleChanged();

private:
    AppState &m_appState;
};
