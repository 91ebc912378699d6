/*
 * Creates the providers' values for device information and application version, and builds the raw
 * device record from the running system's name.
 */
#include "core/providers/CoreProviders.h"

#include "core/platform/SystemName.h"

#include <QCoreApplication>

namespace plovaxen {

std::shared_ptr<Computed<DeviceInfo>> DeviceInfoProvider::create(AppContainer& container) {
    // The container is captured by reference and must outlive this value. The watcher is unused,
    // so the raw record is read without being watched.
    return std::make_shared<Computed<DeviceInfo>>([&container](Watcher&) {
        return DeviceInfo{DeviceType::windows, container.read<DeviceRawInfoProvider>().deviceModel};
    });
}

std::shared_ptr<FutureNotifier<QString>> AppVersionProvider::create(AppContainer&) {
    return std::make_shared<FutureNotifier<QString>>([]() -> QCoro::Task<QString> {
        co_return QCoreApplication::applicationVersion();
    });
}

DeviceInfo readRawDeviceInfo() { return DeviceInfo{DeviceType::windows, runningSystemName()}; }

}  // namespace plovaxen
