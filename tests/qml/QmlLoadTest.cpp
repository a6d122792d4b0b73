/*
 * Checks that the screens' QML compiles, without creating an object or opening a window. One test
 * compiles a small document made of imports, the other each path that projectQmlFiles() returns,
 * and both print a failed component's errors through errorsOf.
 */
#include "ProjectQmlFiles.h"
#include "QmlImports.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

namespace {

QString errorsOf(const QQmlComponent &component)
{
    QStringList lines;
    for (const QQmlError &error : component.errors())
        lines.append(error.toString());
    return lines.join(QLatin1Char('\n'));
}

// Every Qt Quick module the screens import must be installed.
TEST(QmlLoad, QtModulesTheScreensUseArePresent)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The text is compiled from memory: the URL only names it in error messages, and no file is
    // written there.
    component.setData("import QtQuick\n"
                      "import QtQuick.Controls.Basic\n"
                      "import QtQuick.Layouts\n"
                      "import QtQuick.Window\n"
                      "import QtQuick.Shapes\n"
                      "import QtQml\n"
                      "import QtQml.Models\n"
                      "import QtQml.WorkerScript\n"
                      "Item {}\n",
        QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("pennyloft-modules.qml"))));
    EXPECT_FALSE(component.isError()) << errorsOf(component).toStdString();
}

TEST(QmlLoad, EveryProjectFileLoads)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    for (const QString &file : projectQmlFiles()) {
        QQmlComponent component(&engine, QUrl(file));
        // EXPECT rather than ASSERT, so that one broken file does not hide the errors of those
        // after it.
        EXPECT_FALSE(component.isError()) << file.toStdString() << "\n" << errorsOf(component).toStdString();
    }
}

} // namespace
