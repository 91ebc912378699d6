#pragma once

#include "core/persistence/PreferencesStore.h"
#include "core/records/DeviceType.h"
#include "core/settings/SettingsState.h"
#include "core/state/Notifier.h"
#include "core/tasks/SerialQueue.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace plovaxen {

class AppContainer;
class PersistenceService;

// Holds the settings. Every operation writes its one key first, waits on the event loop until
// the store's worker has stored it, and only then publishes a copy of the current state with
// that field replaced. A failed write throws PreferencesWriteError and publishes nothing, so
// the state keeps what the file holds. Operations started together are written together, in
// call order; adding and removing media folders also run one after another, since each
// builds on the list the one before it left.
class SettingsNotifier : public Notifier<SettingsState> {
public:
    explicit SettingsNotifier(std::shared_ptr<PersistenceService> persistence);

    QCoro::Task<> setDeviceName(const QString& name);
    QCoro::Task<> setPort(int port);  // outside 1..65535 becomes 41286
    QCoro::Task<> setMulticastScan(bool on);
    QCoro::Task<> setMdnsScan(bool on);
    QCoro::Task<> setMulticastGroup(const QString& group);
    QCoro::Task<> setMulticastPort(std::optional<int> port);  // outside 1..65535 becomes none
    QCoro::Task<> setFullNetScan(bool on);
    QCoro::Task<> setScanIpRange(const std::optional<QString>& range);
    QCoro::Task<> setThemeMode(ThemeMode mode);
    QCoro::Task<> setPrimaryColor(const std::optional<QColor>& color);
    // Switches the interface's language (loading its texts first), or follows the system's.
    QCoro::Task<> setLocale(std::optional<AppLocale> locale);
    QCoro::Task<> setAutostart(bool on);
    QCoro::Task<> setCloseToTray(bool on);
    QCoro::Task<> setHistoryDepth(int depth);
    QCoro::Task<> setSaveHistory(bool on);
    QCoro::Task<> setBlockUnpaired(bool on);
    QCoro::Task<> setHideUnpaired(bool on);
    QCoro::Task<> setHideDeviceTypes(const QList<DeviceType>& types);
    QCoro::Task<> addMediaFolder(const QString& path);
    QCoro::Task<> removeMediaFolder(const QString& path);
    QCoro::Task<> setMediaFileExtensions(const QStringList& extensions);
    QCoro::Task<> setGridView(bool on);

private:
    // Waits for `writing`, then publishes the field unless the write failed (which throws).
    template <class Field, class Value>
    QCoro::Task<> publishOnceStored(QFuture<QString> writing, Field SettingsState::*field, Value value) {
        const std::weak_ptr<bool> alive = alive_;
        auto storing = awaitWritten(std::move(writing));
        co_await std::move(storing);
        if (alive.expired()) co_return;
        SettingsState next = state();
        next.*field = std::move(value);
        setState(std::move(next));
    }
    // Runs after the folder changes before it, on the list they left; a result is stored and
    // published, none changes nothing.
    QCoro::Task<> changeMediaFolders(std::function<std::optional<QStringList>(const QStringList&)> change);

    std::shared_ptr<PersistenceService> persistence_;
    SerialQueue folderChanges_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

struct SettingsProvider {
    using Value = SettingsNotifier;
    static std::shared_ptr<Value> create(AppContainer& container);
};

// The bit set of hidden device types: bit n for the type with index n.
int deviceTypeBits(const QList<DeviceType>& types);
// Trimmed, lower-case, without leading points, no empties, no repeats, in first-seen order.
QStringList normalizeMediaFileExtensions(const QStringList& extensions);

}  // namespace plovaxen
