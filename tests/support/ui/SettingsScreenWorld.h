/*
 * Fills a real settings store in a temporary folder with sample values, and builds the settings
 * page and the network log page over it. The world's constructor does the filling, so both page
 * functions can be called as soon as it exists. They pass on its notifiers, and give callbacks
 * that do nothing or answer at once in place of actions on the system. The pages belong to the
 * context's owner and the world must live as long as they do.
 */
#pragma once

#include "GalleryFixture.h"
#include "PublishingNotifier.h"
#include "TaskOutcome.h"

#include "core/networklog/NetworkLogNotifier.h"
#include "core/persistence/PersistenceService.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/AsyncValue.h"
#include "core/time/Clock.h"
#include "ui/screens/networklog/DiagnosticsText.h"
#include "ui/screens/networklog/NetworkLogViewModel.h"
#include "ui/screens/settings/SettingsViewModel.h"

#include <QTemporaryDir>

namespace plovaxen::testing {

// A settings store in a folder of its own, with the services the settings screens read, for as
// long as the scene lives.
class SettingsScreenWorld : public QObject {
public:
    // The members below are initialised before this body runs, so the store is already open.
    // Changes go through the notifier's own setters, one after the other, rather than into the
    // state directly.
    explicit SettingsScreenWorld(QObject* owner) : QObject(owner) {
        waitForTask(settings.setDeviceName(QStringLiteral("Wohnzimmer-Mediacenter (Erdgeschoss, hinter dem Fernseher)")));
        for (const QString& folder : settings.state().mediaFolders) waitForTask(settings.removeMediaFolder(folder));
        waitForTask(settings.addMediaFolder(QStringLiteral("/home/ana/Videos")));
        // A long path and, below, one in Arabic script try the folder list's eliding and its text
        // direction.
        waitForTask(settings.addMediaFolder(QStringLiteral("/media/ana/Archiv 2019–2024/Filme und Serien/Dokumentationen")));
        waitForTask(settings.addMediaFolder(QStringLiteral("/srv/مكتبة الوسائط")));
        waitForTask(settings.setMediaFileExtensions({"mp4", "mkv", "avi", "mov", "webm", "mp3", "flac", "ogg", "m4a", "wav"}));
        // Opaque, with red 0, green 137 and blue 123.
        waitForTask(settings.setPrimaryColor(QColor::fromRgb(0x00897B)));
        waitForTask(settings.setMulticastPort(5000));
        // From 20 to 80 inclusive is 61 addresses, the number the scan line of the log below
        // gives; the port above appears there too. Change them together.
        waitForTask(settings.setScanIpRange(QStringLiteral("192.168.178.20-80")));
        // One default entry is enough to make the history not empty.
        history.publish({MediaHistoryEntry{}});
        for (const char* line : {"[mDNS] Advertising “Wohnzimmer” on 192.168.178.24:41286",
                                 "[UDP] Announced to 224.0.0.192:5000",
                                 "[TCP] Paired device “Ana’s MacBook Pro” (192.168.178.31) asked for the media state",
                                 "[Scan] Probing 61 addresses of 192.168.178.20-80",
                                 "[UDP] Hello from 192.168.178.31: fingerprint 3f9c…a41e"})
            log.append(QString::fromUtf8(line));
        // The first address is the one the log says it advertises on.
        network.publish(NetworkState{{"192.168.178.24", "10.8.0.3"}, true});
    }

    // The order of these members matters: the store opens in the directory, and the settings take
    // the store. They are destroyed the other way round, so the folder outlasts the members that
    // use it.
    QTemporaryDir directory;
    std::shared_ptr<PersistenceService> persistence =
        std::make_shared<PersistenceService>(PreferencesStore::open(directory.path()), false);
    SettingsNotifier settings{persistence};
    PublishingNotifier<std::optional<ServerState>> server;
    PublishingNotifier<ChunkedList<MediaHistoryEntry>> history;
    PublishingNotifier<NetworkState> network;
    // Runs on the real clock, so its times differ from run to run; networkLogPage() shows a fixed
    // time instead.
    NetworkLogNotifier log{systemClock()};
    // Starts with its value present, so no loading state comes first.
    PublishingNotifier<AsyncValue<QString>> version{{AsyncValue<QString>::Status::data, QStringLiteral("1.4.2"), {}}};
};

// Restarting gives no server and picking a folder gives no path, both without a wait, while
// applying autostart reports success. Changes to the settings themselves do reach the world's
// store.
inline SettingsViewModel* settingsPage(GalleryContext& context, SettingsScreenWorld& world, bool standalone) {
    return new SettingsViewModel(
        {.settings = world.settings,
         .server = world.server,
         .history = world.history,
         .navigator = context.navigator,
         .snackbars = context.snackbars,
         .restartSteps = {.restart = []() -> QCoro::Task<std::optional<ServerState>> { co_return std::nullopt; },
                          .resetDevices = [] {},
                          .restartMulticast = []() -> QCoro::Task<> { co_return; },
                          .startSmartScan = [] {}},
         .desktopAccent = QColor(0x3F51B5),
         .isDesktop = true,
         .openFolder = [](const QString&) {},
         .pickFolder = [](QWindow*, QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
         .applyAutostart = [](bool) { return true; },
         .clearHistory = []() -> QCoro::Task<> { co_return; },
         .openNetworkLog = [] {},
         .showWelcome = [] {},
         .editNetworkSettings = [](QObject*) -> QCoro::Task<std::optional<int>> { co_return std::nullopt; },
         .editColors = [](QObject*) {},
         .editLanguage = [](QObject*) {}},
        standalone, context.owner);
}

// Paths, arguments and system details are fixed texts, so the page does not depend on the machine
// that runs it.
inline NetworkLogViewModel* networkLogPage(GalleryContext& context, SettingsScreenWorld& world) {
    return new NetworkLogViewModel(
        {.log = world.log,
         .settings = world.settings,
         .network = world.network,
         .persistence = *world.persistence,
         .navigator = context.navigator,
         .snackbars = context.snackbars,
         .executablePath = QStringLiteral("/usr/bin/plovaxen"),
         .arguments = {QStringLiteral("/startup"), QStringLiteral("-v")},
         .operatingSystem = QStringLiteral("Linux\nDebian GNU/Linux 12 (bookworm)\nde_DE"),
         .formatTime = [](const QDateTime&) { return QStringLiteral("14:07:32"); },
         .readSystemInfo = []() -> QCoro::Task<QString> {
             // The pairs are put into text by braceText, while the display below is already
             // written out in that style.
             co_return braceText({{"computerName", "wohnzimmer"}, {"numberOfCores", "8"},
                                  {"systemMemoryInMegabytes", "15893"}, {"userName", "ana"},
                                  {"kernelVersion", "6.1.0-28-amd64"}, {"productName", "Debian GNU/Linux 12 (bookworm)"},
                                  {"architecture", "x86_64"}});
         },
         .readDisplays = []() -> QCoro::Task<QString> {
             // The visible height is 48 less than the full one, 2160 against 2112, so the two
             // sizes can be told apart in the text.
             co_return QStringLiteral("{id: 0, name: HDMI-1, size: {width: 3840.0, height: 2160.0}, visiblePosition: "
                                      "{dx: 0.0, dy: 0.0}, visibleSize: {width: 3840.0, height: 2112.0}, scaleFactor: 2.0}");
         },
        },
        context.owner);
}

}  // namespace plovaxen::testing
