/*
 * Keeps the current settings tab and describes the tabs to QML as plain maps. Both selectTab and
 * the bus's settingsOpensOnGeneral go through setTab, which alone changes the tab and emits
 * tabChanged. What shownTabs returns for the mode governs which tabs can be listed or chosen.
 */
#include "SettingsView.h"

#include "AppBus.h"

#include <QVariantMap>

SettingsView::SettingsView(AIMode mode, QObject *parent)
    : QObject(parent)
    , m_mode(mode)
{
    connect(&AppBus::instance(), &AppBus::settingsOpensOnGeneral, this, [this] { setTab(Tab::general); });
}

void SettingsView::setTab(Tab tab)
{
    if (m_tab == tab || !shownTabs().contains(tab))
        return;
    m_tab = tab;
    emit tabChanged();
}

void SettingsView::selectTab(const QString &name)
{
    // An unknown name, or "ai" while that tab is hidden, matches nothing and leaves the current
    // tab.
    for (const Tab tab : shownTabs()) {
        if (SettingsView::name(tab) == name)
            setTab(tab);
    }
}

// QML reads these strings as tabName and passes them to selectTab, so changing one affects both
// directions.
QString SettingsView::name(Tab tab)
{
    switch (tab) {
    case Tab::general:
        return QStringLiteral("general");
    case Tab::ai:
        return QStringLiteral("ai");
    case Tab::about:
        return QStringLiteral("about");
    }
    return {};
}

// The mode is set once in the constructor, so the list stays the same for the view's life, as the
// CONSTANT properties require.
QList<SettingsView::Tab> SettingsView::shownTabs() const
{
    if (showsAITab())
        return { Tab::general, Tab::ai, Tab::about };
    return { Tab::general, Tab::about };
}

QVariantList SettingsView::tabs() const
{
    QVariantList result;
    for (const Tab tab : shownTabs()) {
        QVariantMap entry { { QStringLiteral("name"), name(tab) } };
        switch (tab) {
        case Tab::general:
            entry.insert(QStringLiteral("title"), QStringLiteral("General"));
            entry.insert(QStringLiteral("symbol"), QStringLiteral("gearshape"));
            break;
        case Tab::ai:
            entry.insert(QStringLiteral("title"), QStringLiteral("AI"));
            entry.insert(QStringLiteral("symbol"), QStringLiteral("sparkles"));
            break;
        case Tab::about:
            entry.insert(QStringLiteral("title"), QStringLiteral("About"));
            entry.insert(QStringLiteral("symbol"), QStringLiteral("info.circle"));
            break;
        }
        result << entry;
    }
    return result;
}
