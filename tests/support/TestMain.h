#pragma once

#include <QtTest>

#include <functional>

// Several test classes share one test program, one per test folder; ctest runs each class on
// its own, by the name of its file ("tst_clock" for tst_clock.cpp):
//
//   plovaxen_core_tests tst_clock [Qt Test options and test functions...]
//
// A test file registers its class in place of QTEST_GUILESS_MAIN or QTEST_MAIN:
//
//   PLOVAXEN_TEST(TestClock)              // with a QCoreApplication
//   PLOVAXEN_GUI_TEST(TestWindow)         // with a QGuiApplication
//   PLOVAXEN_GUI_TEST(TestWindow, prepare)  // prepare() runs before the application exists
//   PLOVAXEN_WIDGETS_TEST(TestTray)       // with a QApplication (tray icons, message boxes)

namespace plovaxen::testing {

enum class TestApplication { core, gui, widgets };

struct RegisteredTest {
    TestApplication application = TestApplication::core;
    std::function<void()> prepare;
    // Runs the class's test functions with Qt Test's command line.
    std::function<int(int argc, char** argv)> run;
};

// Registers the test class of `sourceFile` under the file's base name; returns its index.
int registerTest(const char* sourceFile, RegisteredTest test);

}  // namespace plovaxen::testing

#define PLOVAXEN_REGISTER_TEST(TestObject, application, ...)                                          \
    namespace {                                                                                       \
    [[maybe_unused]] const int plovaxenRegistered##TestObject = ::plovaxen::testing::registerTest(     \
        __FILE__, ::plovaxen::testing::RegisteredTest{                                                \
                      application, std::function<void()>{__VA_ARGS__}, [](int argc, char** argv) {    \
                          QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();          \
                          TestObject test;                                                            \
                          QTest::setMainSourcePath(__FILE__);                                         \
                          return QTest::qExec(&test, argc, argv);                                     \
                      }});                                                                            \
    }

#define PLOVAXEN_TEST(TestObject) PLOVAXEN_REGISTER_TEST(TestObject, ::plovaxen::testing::TestApplication::core)
#define PLOVAXEN_GUI_TEST(TestObject, ...) \
    PLOVAXEN_REGISTER_TEST(TestObject, ::plovaxen::testing::TestApplication::gui __VA_OPT__(, ) __VA_ARGS__)
#define PLOVAXEN_WIDGETS_TEST(TestObject, ...) \
    PLOVAXEN_REGISTER_TEST(TestObject, ::plovaxen::testing::TestApplication::widgets __VA_OPT__(, ) __VA_ARGS__)
