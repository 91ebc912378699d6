// How long a settings change holds the interface thread when the settings file also holds a
// full command history (1000 entries), and how long until it is stored and shown. Three runs:
// the store idle; right behind a history write that the store's worker has just been handed;
// and a burst of ten changes made at once, as the network dialog's OK makes them. The settings
// file lives in a temporary folder on the disk the benchmark runs from (TMPDIR), fsync included.

#include "LatencyFigures.h"
#include "core/persistence/PersistenceLoader.h"
#include "core/records/MediaHistoryEntry.h"
#include "core/records/RecordJson.h"
#include "core/settings/SettingsNotifier.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace plovaxen;

namespace {

constexpr int kFullHistory = 1000;
constexpr int kBurst = 10;

// A history as a busy user's: commands to and from a few peers, some with a URL.
QStringList fullHistory(int variant) {
    QStringList texts;
    for (int i = 0; i < kFullHistory; ++i) {
        MediaHistoryEntry entry{
            .id = QStringLiteral("%1%2").arg(variant, 8, 10, QLatin1Char('0')).arg(i, 24, 10, QLatin1Char('0')),
            .command = i % 7 == 0 ? MediaAction::openUrl : MediaAction::volumeUp,
            .direction = i % 2 ? MediaHistoryDirection::incoming : MediaHistoryDirection::outgoing,
            .result = MediaHistoryResult::performed,
            .timestamp = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC).addSecs(i),
            .fingerprint = QStringLiteral("%1").arg(i % 5, 40, 10, QLatin1Char('a')),
            .alias = QStringLiteral("Living room %1").arg(i % 5),
            .deviceType = DeviceType::windows,
            .ip = QStringLiteral("192.168.1.%1").arg(20 + i % 5),
            .statusCode = 200,
            .url = i % 7 == 0 ? std::optional<QString>(QStringLiteral("https://video.example.org/watch?v=%1").arg(i))
                              : std::nullopt,
            .count = 1 + i % 3,
        };
        texts.append(toJsonText(entry));
    }
    return texts;
}

struct Run {
    const char* label;
    bench::LatencyFigures blocked;  // the call, on the interface thread
    bench::LatencyFigures stored;   // from the call until every write is stored and published
};

void print(Run& run) {
    std::printf("%s\n  interface thread blocked per call\n", run.label);
    run.blocked.print("    ");
    std::printf("  until stored and shown\n");
    run.stored.print("    ");
}

int fail(const char* message) {
    std::fprintf(stderr, "bench_settings_write: %s\n", message);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption writesOption(QStringLiteral("writes"), QStringLiteral("Settings changes per run (default 200)."),
                                          QStringLiteral("N"), QStringLiteral("200"));
    parser.addOption(writesOption);
    parser.process(app);
    const int writes = std::max(1, parser.value(writesOption).toInt());

    QTemporaryDir folder;
    if (!folder.isValid()) return fail("cannot make a temporary folder");
    PersistenceLoadOptions options;
    options.directory = folder.path();
    options.computerName = QStringLiteral("bench-pc");
    options.generateSecurityContext = []() -> QCoro::Task<StoredSecurityContext> {
        co_return StoredSecurityContext{QString(1600, QLatin1Char('k')), QString(1000, QLatin1Char('c')),
                                        QString(40, QLatin1Char('f'))};
    };
    std::shared_ptr<PersistenceService> persistence;
    try {
        persistence = QCoro::waitFor(loadPersistence(options));
    } catch (const std::exception& error) {
        return fail(error.what());
    }
    const QStringList histories[2] = {fullHistory(1), fullHistory(2)};
    persistence->setHistory(histories[0]);
    persistence->waitForWrites();
    std::printf("settings file with %d history entries: %lld bytes\n\n", kFullHistory,
                QFileInfo(persistence->store().filePath()).size());

    SettingsNotifier settings(persistence);
    Run idle{"a settings change, the store idle"};
    Run behindHistory{"a settings change right behind a history write"};
    Run burst{"ten settings changes at once (the blocked time is the whole burst's)"};
    QElapsedTimer clock;
    try {
        for (int i = 0; i < writes; ++i) {
            clock.start();
            auto change = settings.setGridView(!settings.state().gridView);
            idle.blocked.add(clock.nsecsElapsed());
            QCoro::waitFor(std::move(change));
            idle.stored.add(clock.nsecsElapsed());
        }
        for (int i = 0; i < writes; ++i) {
            const QFuture<QString> history = persistence->setHistory(histories[i % 2]);
            clock.start();
            auto change = settings.setGridView(!settings.state().gridView);
            behindHistory.blocked.add(clock.nsecsElapsed());
            QCoro::waitFor(std::move(change));
            behindHistory.stored.add(clock.nsecsElapsed());
            QCoro::waitFor(awaitWritten(history));
        }
        for (int i = 0; i < writes; ++i) {
            clock.start();
            std::vector<QCoro::Task<>> changes;
            for (int k = 0; k < kBurst; ++k) changes.push_back(settings.setMulticastPort(5000 + (i * kBurst + k) % 1000));
            burst.blocked.add(clock.nsecsElapsed());
            for (auto& change : changes) QCoro::waitFor(std::move(change));
            burst.stored.add(clock.nsecsElapsed());
        }
    } catch (const std::exception& error) {
        return fail(error.what());
    }
    print(idle);
    print(behindHistory);
    print(burst);
    return 0;
}
