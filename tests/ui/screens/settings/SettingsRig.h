#pragma once

#include "FakeClock.h"
#include "TempStore.h"

#include "core/settings/SettingsNotifier.h"
#include "ui/navigation/Navigator.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QDir>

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

    QString toastText() const { return snackbars.state() ? snackbars.state()->text : QString(); }
    bool errorToastShown() const { return snackbars.state() && snackbars.state()->type == SnackbarType::error; }
};

}  // namespace plovaxen::testing
