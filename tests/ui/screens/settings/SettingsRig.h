#pragma once

#include "FakeClock.h"
#include "TempStore.h"

#include "core/settings/SettingsNotifier.h"
#include "ui/navigation/Navigator.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

namespace plovaxen::testing {

// The settings over a private store, a navigator on a fake clock and the toasts: what every
// settings screen works on.
struct SettingsRig {
    TempStore store;
    std::shared_ptr<PersistenceService> persistence = store.load();
    SettingsNotifier settings{persistence};
    FakeClock clock;
    Navigator navigator{clock};
    SnackbarNotifier snackbars;

    // From now on every write of the store fails (a folder where its temporary file must go).
    void breakStore() const { QVERIFY(QDir(store.directory()).mkdir(QStringLiteral("shared_preferences.json.tmp"))); }

    // Lets the intents run to their end: each round stores what was handed to the store and
    // lets its callers go on, which may hand it more.
    void finishWrites() {
        for (int round = 0; round < 4; ++round) {
            persistence->waitForWrites();
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }

    QString toastText() const { return snackbars.state() ? snackbars.state()->text : QString(); }
    bool errorToastShown() const { return snackbars.state() && snackbars.state()->type == SnackbarType::error; }
};

}  // namespace plovaxen::testing
