#pragma once

#include "DeviceScreenFakes.h"
#include "GalleryFixture.h"

#include "core/devices/PairedDevicesNotifier.h"
#include "core/persistence/PersistenceLoader.h"
#include "core/settings/SettingsNotifier.h"
#include "ui/screens/devices/DeviceScreenServices.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTemporaryDir>

namespace plovaxen::testing {

// The state behind the gallery's device screens: a store of its own with paired devices, this
// machine, the nearby devices and a network that answers nothing. It lives as long as the scene.
class DeviceScreensWorld : public QObject {
    // First: the notifiers below are made from the store.
    QTemporaryDir dir_;
    std::shared_ptr<PersistenceService> persistence_;
    Navigator& navigator_;
    SnackbarNotifier& toasts_;

public:
    explicit DeviceScreensWorld(GalleryContext& context)
        : QObject(context.owner), persistence_(load(dir_.path())), navigator_(context.navigator),
          toasts_(context.snackbars) {}

    SettingsNotifier settings{persistence_};
    PairedDevicesNotifier paired{persistence_};
    ValueNotifier<Device> local{Device{.ip = "192.168.1.20", .port = 41286, .alias = "Studio workstation"}};
    ValueNotifier<NearbyDevicesState> nearby;
    FakeDeviceCalls network;

    DeviceScreenServices services() {
        return network.wire(DeviceScreenServices{paired, settings, local, nearby, navigator_, &toasts_});
    }

    // The store read afresh from its file, as the next start of the program reads it.
    std::shared_ptr<PersistenceService> reopen() const { return load(dir_.path()); }

private:
    static std::shared_ptr<PersistenceService> load(const QString& directory) {
        PersistenceLoadOptions options;
        options.directory = directory;
        options.computerName = QStringLiteral("studio");
        options.generateSecurityContext = []() -> QCoro::Task<StoredSecurityContext> {
            co_return StoredSecurityContext{"key", "cert", QString(40, QLatin1Char('a'))};
        };
        return QCoro::waitFor(loadPersistence(options));
    }
};

}  // namespace plovaxen::testing
