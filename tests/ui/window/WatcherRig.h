#pragma once

#include "FakeClock.h"
#include "FakeWindowBackend.h"
#include "TempStore.h"
#include "core/persistence/PersistenceService.h"
#include "ui/window/AppExit.h"
#include "ui/window/WindowBounds.h"
#include "ui/window/WindowWatcher.h"

#include <QDir>

#include <memory>

namespace plovaxen::testing {

// A watched fake window over a real settings file, on a fake clock; what the exit does to the
// tray and the process is recorded.
struct WatcherRig {
    FakeClock clock;
    TempStore temp;
    std::shared_ptr<PersistenceService> persistence = temp.load();
    WindowBoundsStore bounds{persistence};
    FakeWindowBackend window;
    int trayRemovals = 0;
    QList<int> processEnds;
    AppExit exit{window, [this] { ++trayRemovals; }, [this](int code) { processEnds << code; }};
    SettingsState settings;
    bool trayAvailable = true;
    std::unique_ptr<WindowWatcher> watcher;

    // Starts watching; the calls of the set-up are forgotten.
    WindowWatcher& watch() {
        watcher = std::make_unique<WindowWatcher>(WindowWatcher::Parts{
            .window = window,
            .bounds = bounds,
            .clock = clock,
            .exit = exit,
            .settings = [this] { return settings; },
            .trayAvailable = [this] { return trayAvailable; },
        });
        window.calls.clear();
        return *watcher;
    }

    QString saved() const { return persistence->windowDimensions().value_or(QString()); }
    // Something that no save writes, to see whether another save came.
    void markSaved() { persistence->setWindowDimensions(QStringLiteral("marked")); }
    // The settings file can no longer be written.
    void breakStore() const { QVERIFY(QDir().mkpath(temp.filePath() + QStringLiteral(".tmp"))); }
};

}  // namespace plovaxen::testing
