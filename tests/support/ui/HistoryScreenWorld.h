#pragma once

#include "GalleryFixture.h"

#include "core/history/HistoryNotifier.h"
#include "core/persistence/PersistenceService.h"
#include "core/records/RecordJson.h"
#include "core/settings/SettingsState.h"
#include "core/time/Clock.h"
#include "ui/screens/history/HistoryViewModel.h"

#include <QTemporaryDir>

namespace plovaxen::testing {

// The state a history page reads: a stored history of `entries`, the `paired` devices, no
// nearby one. It lives as long as the scene that shows the page.
class HistoryScreenWorld : public QObject {
public:
    HistoryScreenWorld(const QList<MediaHistoryEntry>& entries, const QList<PairedDevice>& paired, QObject* owner)
        : QObject(owner) {
        persistence_ = std::make_shared<PersistenceService>(PreferencesStore::open(dir_.path()), false);
        QStringList texts;
        for (const MediaHistoryEntry& entry : entries) texts << toJsonText(entry);
        persistence_->setHistory(texts);
        history_ = std::make_unique<HistoryNotifier>(persistence_, settings_, systemClock());
        paired_.set(paired);
    }

    // The page; a repeat on it reaches no device and runs nothing here, it only says so.
    HistoryViewModel* page(GalleryContext& context) {
        auto repeat = std::make_shared<HistoryRepeatServices>();
        repeat->toasts = std::shared_ptr<SnackbarNotifier>(std::shared_ptr<SnackbarNotifier>(), &context.snackbars);
        return new HistoryViewModel({*history_, paired_, nearby_, remembered_, homeTab_, context.navigator, context.snackbars,
                                     std::move(repeat), {}},
                                    this);
    }

private:
    QTemporaryDir dir_;
    std::shared_ptr<PersistenceService> persistence_;
    std::shared_ptr<ValueNotifier<SettingsState>> settings_ = std::make_shared<ValueNotifier<SettingsState>>();
    std::unique_ptr<HistoryNotifier> history_;
    ValueNotifier<QList<PairedDevice>> paired_;
    ValueNotifier<NearbyDevicesState> nearby_;
    ValueNotifier<RememberedHistoryFilter> remembered_;
    HomeTabNotifier homeTab_;
};

}  // namespace plovaxen::testing
