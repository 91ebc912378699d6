// This machine's network state as the application computes it, for end-to-end tests inside
// network namespaces: prints "state <local addresses> legacy <sweep addresses>" (comma-
// separated) at start and after every published change.
#include "core/time/Clock.h"
#include "net/network/NetworkStateNotifier.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>

using namespace plovaxen;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    NetworkStateNotifier notifier(systemClock(), systemNetworkSources(nullptr));
    const auto joined = [](const std::vector<QString>& ips) { return QStringList(ips.begin(), ips.end()).join(','); };
    const Subscription printing = notifier.listen([&](const NetworkState&, const NetworkState& next) {
        const QString line = QStringLiteral("state %1 legacy %2\n").arg(joined(next.localIps), joined(notifier.legacyScanIps()));
        std::fputs(qPrintable(line), stdout);
        std::fflush(stdout);
    });
    QTimer::singleShot(0, &app, [&notifier] { notifier.refreshNetwork(); });
    return app.exec();
}
