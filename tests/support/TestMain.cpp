/*
 * Holds the registry of test classes and the main() that runs one of them. Classes register during
 * static initialisation; main() then picks one by its first argument, removes that argument,
 * creates the kind of application the test asked for and hands over to Qt Test. A missing or
 * unknown name prints the list of tests.
 */
#include "TestMain.h"

#include <QFileInfo>
#include <QApplication>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace plovaxen::testing {
namespace {

std::map<std::string, RegisteredTest>& registry() {
    // Built on first use, because registrations run from static initialisers whose order across
    // source files is not fixed.
    static std::map<std::string, RegisteredTest> tests;
    return tests;
}

int listTests(const char* program) {
    std::fprintf(stderr, "usage: %s <test> [Qt Test arguments]\ntests:\n", program);
    for (const auto& [name, test] : registry()) std::fprintf(stderr, "  %s\n", name.c_str());
    // Not zero, so a mistyped test name counts as a failed run.
    return 2;
}

}  // namespace

int registerTest(const char* sourceFile, RegisteredTest test) {
    const std::string name = QFileInfo(QString::fromLocal8Bit(sourceFile)).completeBaseName().toStdString();
    if (!registry().emplace(name, std::move(test)).second) {
        std::fprintf(stderr, "Two test classes are registered as %s\n", name.c_str());
        std::abort();
    }
    return int(registry().size());
}

}  // namespace plovaxen::testing

int main(int argc, char** argv) {
    using namespace plovaxen::testing;
    if (argc < 2) return listTests(argv[0]);
    const auto found = registry().find(argv[1]);
    if (found == registry().end()) return listTests(argv[0]);
    const RegisteredTest& test = found->second;

    // Qt Test sees the program as if the test had it to itself: the test's name, then the rest.
    argv[1] = argv[0];
    // "prog tst_clock -v2" becomes "prog -v2", with argc going from 3 to 2.
    --argc;
    ++argv;
    if (test.prepare) test.prepare();
    std::unique_ptr<QCoreApplication> application;
    switch (test.application) {
    case TestApplication::core:
        application = std::make_unique<QCoreApplication>(argc, argv);
        break;
    case TestApplication::gui:
        application = std::make_unique<QGuiApplication>(argc, argv);
        break;
    case TestApplication::widgets:
        application = std::make_unique<QApplication>(argc, argv);
        break;
    }
    application->setAttribute(Qt::AA_Use96Dpi, true);
    // The application took argc by reference and may have removed options it handles itself; the
    // test gets what is left.
    return test.run(argc, argv);
}
