#pragma once

#include "core/records/DeviceType.h"
#include "core/settings/SettingsState.h"
#include "core/state/Notifier.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace plovaxen {

class AppContainer;
class PersistenceService;

// Holds the settings. Every operation writes its one key first and only then publishes a copy
// of the current state with that field replaced. A failed write throws PreferencesWriteError
// and publishes nothing.
class SettingsNotifier : public Notifier<SettingsState> {
public:
    explicit SettingsNotifier(std::shared_ptr<PersistenceService> persistence);

    void setDeviceName(const QString& name);
    void setPort(int port);  // outside 1..65535 becomes 41286
    void setMulticastScan(bool on);
    void setMdnsScan(bool on);
    void setMulticastGroup(const QString& group);
    void setMulticastPort(std::optional<int> port);  // outside 1..65535 becomes none
    void setFullNetScan(bool on);
    void setScanIpRange(const std::optional<QString>& range);
    void setThemeMode(ThemeMode mode);
    void setPrimaryColor(const std::optional<QColor>& color);
    // Switches the interface's language (loading its texts first), or follows the system's.
    QCoro::Task<> setLocale(std::optional<AppLocale> locale);
    void setAutostart(bool on);
    void setCloseToTray(bool on);
    void setHistoryDepth(int depth);
    void setSaveHistory(bool on);
    void setBlockUnpaired(bool on);
    void setHideUnpaired(bool on);
    void setHideDeviceTypes(const QList<DeviceType>& types);
    void addMediaFolder(const QString& path);
    void removeMediaFolder(const QString& path);
    void setMediaFileExtensions(const QStringList& extensions);
    void setGridView(bool on);

private:
    template <class Field, class Value>
    void publish(Field SettingsState::*field, Value value) {
        SettingsState next = state();
        next.*field = std::move(value);
        setState(std::move(next));
    }

    std::shared_ptr<PersistenceService> persistence_;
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
