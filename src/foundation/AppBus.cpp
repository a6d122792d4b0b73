/*
 * Relays app-wide notifications as Qt signals: each post method logs, then emits, so directly
 * connected receivers have run by the time the post returns. Beside them it keeps a count of panel
 * holds.
 */
#include "AppBus.h"

#include "Log.h"

// Each post is traced at debug level, so the order of notifications can be followed from outside
// (QT_LOGGING_RULES="com.fennic.pennyloft.app.debug=true").

AppBus &AppBus::instance()
{
    static AppBus bus;
    return bus;
}

void AppBus::postPanelShown()
{
    qCDebug(Log::app, "Posted PennyloftPanelShown");
    emit panelShown();
}

void AppBus::postDismissPanel()
{
    qCDebug(Log::app, "Posted PennyloftDismissPanel");
    emit dismissPanel();
}

void AppBus::postQuickAddExpense()
{
    qCDebug(Log::app, "Posted PennyloftQuickAddExpense");
    emit quickAddExpense();
}

void AppBus::postPanelPinnedChanged()
{
    qCDebug(Log::app, "Posted PennyloftPanelPinnedChanged");
    emit panelPinnedChanged();
}

void AppBus::postSettingsOpensOnGeneral()
{
    qCDebug(Log::app, "Posted PennyloftSettingsOpensOnGeneral");
    emit settingsOpensOnGeneral();
}

void AppBus::holdPanel()
{
    ++m_panelHolds;
}

void AppBus::releasePanel()
{
    // An extra release is ignored: a count of -1 would let the next hold reach only 0, leaving the
    // panel unheld.
    if (m_panelHolds > 0)
        --m_panelHolds;
}
