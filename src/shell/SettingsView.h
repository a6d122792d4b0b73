#pragma once

#include "AIMode.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The Settings window's tabs and which one shows. General, AI only while the AI layer lets the user bring
// their own key, About. Every settingsOpensOnGeneral brings it back to General.
class SettingsView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the Settings window controller")
    Q_PROPERTY(QString tabName READ tabName NOTIFY tabChanged)
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    Q_PROPERTY(bool showsAITab READ showsAITab CONSTANT)

public:
    enum class Tab { general, ai, about };

    explicit SettingsView(AIMode mode, QObject *parent = nullptr);

    Tab tab() const { return m_tab; }
    // A tab that is not shown is not taken.
    void setTab(Tab tab);
    bool showsAITab() const { return allowsBYOK(m_mode); }
    // "general", "ai" or "about".
    QString tabName() const { return name(m_tab); }
    Q_INVOKABLE void selectTab(const QString &name);
    // The shown tabs in order, each {name, title, symbol}.
    QVariantList tabs() const;
    QList<Tab> shownTabs() const;

signals:
    void tabChanged();

private:
    static QString name(Tab tab);

    AIMode m_mode;
    Tab m_tab = Tab::general;
};
