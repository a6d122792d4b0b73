#include "QmlImports.h"

#include <QApplication>
#include <QQmlEngine>
#include <QtQuickTest>

// Like QUICK_TEST_MAIN, but with a QApplication: the app's windows need widgets (tray menu, dialogs).
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "pennyloft", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "QmlTestMain.moc"
