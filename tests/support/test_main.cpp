// Test entry: an application object for the tests' event loops; widgets draw offscreen, unless
// the program runs on an X server of its own (tests/support/run-under-x asks for xcb).

#include <gtest/gtest.h>

#ifdef STAGEQUIRE_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
