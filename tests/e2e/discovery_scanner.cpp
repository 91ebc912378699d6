// One whole instance for end-to-end tests in private networks: it starts as the program does
// (its store, server and discovery), then runs the full scan that the user's refresh asks for,
// which sweeps every local /24. The log goes to standard output; "scan finished" follows the
// scan, and the instance keeps running until it is terminated.
//
//   discovery_scanner [-v]

#include "core/channel/HostMessengerProvider.h"
#include "core/channel/LocalBinaryMessenger.h"
#include "core/logging/Log.h"
#include "net/discovery/DiscoveryService.h"
#include "shell/NetworkChangeRestart.h"
#include "shell/ShellStartUp.h"
#include "shell/StartUp.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

using namespace plovaxen;

namespace {

struct Scanner {
    std::unique_ptr<AppContainer> container;
    Subscription networkChanges;
};

QCoro::Task<> run(QStringList arguments, Scanner& scanner) {
    try {
        StartUpOptions options;
        scanner.container = co_await runStartUp(std::move(arguments), std::move(options));
        if (!scanner.container) throw std::runtime_error("another instance runs on this host");
        scanner.networkChanges = restartDiscoveryOnNetworkChange(*scanner.container);
        ShellStartUp startUp(systemClock(), shellServiceSteps(*scanner.container));
        co_await startUp.run();
        auto scan = runSmartScan(*scanner.container);
        co_await std::move(scan);
        std::puts("scan finished");
        std::fflush(stdout);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "discovery_scanner: %s\n", error.what());
        QCoreApplication::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::signal(SIGTERM, [](int) { std::_Exit(0); });
    LocalBinaryMessenger messenger;  // no host: the platform's own interface list serves
    setHostMessenger(&messenger);
    Scanner scanner;
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    run(arguments, scanner);
    const int code = QCoreApplication::exec();
    scanner.networkChanges = {};
    scanner.container.reset();
    return code;
}
