/*
 * Builds the one shared WindowCommands on first use and hands QML that same object.
 */
#include "WindowCommands.h"

#include "QmlSingleton.h"

WindowCommands &WindowCommands::instance()
{
    static WindowCommands commands;
    return commands;
}

WindowCommands *WindowCommands::create(QQmlEngine *, QJSEngine *)
{
    return sharedWithQml(instance());
}
