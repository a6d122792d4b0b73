#include <gmock/gmock.h>

#ifdef PENNYLOFT_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

// Tests run with an application object, so signals, timers and the network work as in the app.
int main(int argc, char **argv)
{
    TestApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
