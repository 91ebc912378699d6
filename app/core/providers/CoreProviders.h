#pragma once

#include "core/platform/DynamicColors.h"
#include "core/records/DeviceInfo.h"
#include "core/state/AppContainer.h"
#include "core/state/AsyncValue.h"
#include "core/state/Computed.h"
#include "core/time/Clock.h"

#include <QStringList>

namespace plovaxen {

// This machine as the host reports it; injected by the start-up.
struct DeviceRawInfoProvider {
    using Value = DeviceInfo;
    static std::shared_ptr<Value> create(AppContainer&) {
        return requireInjection<Value>("deviceRawInfoProvider not initialized");
    }
};

// The process's arguments; empty unless injected.
struct CommandLineArgsProvider {
    using Value = QStringList;
    static std::shared_ptr<Value> create(AppContainer&) { return std::make_shared<Value>(); }
};

struct DynamicColorProvider {
    using Value = std::optional<DynamicColors>;
    static std::shared_ptr<Value> create(AppContainer&) { return requireInjection<Value>("not initialized"); }
};

// This system always presents itself as a desktop target; the model is the running system's.
struct DeviceInfoProvider {
    using Value = Computed<DeviceInfo>;
    static std::shared_ptr<Value> create(AppContainer& container);
};

struct AppVersionProvider {
    using Value = FutureNotifier<QString>;
    static std::shared_ptr<Value> create(AppContainer& container);
};

// Time for every service; tests inject a fake clock.
struct ClockProvider {
    using Value = Clock;
    static std::shared_ptr<Value> create(AppContainer&) { return unowned(systemClock()); }
};

// What the host reports: a desktop target named after the running system.
DeviceInfo readRawDeviceInfo();

}  // namespace plovaxen
