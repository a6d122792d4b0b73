#include "AppConfig.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const AppConfig &config = AppConfig::current();
    QApplication::setApplicationName(config.name);
    QApplication::setApplicationVersion(config.version);
    QApplication::setDesktopFileName(config.bundleID);
    // The tray and its panel are not wired in yet: start and leave cleanly.
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
