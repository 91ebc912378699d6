#pragma once

#include "core/records/PairedDevice.h"
#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"
#include "ui/screens/devices/DeviceScreenServices.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// The devices tab: this machine's name as peers see it, with a rename, and the paired devices in
// the user's order, each opened for editing, deleted after a confirmation or dragged elsewhere.
class DevicesViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home page's devices tab")

    Q_PROPERTY(QString thisDeviceName READ thisDeviceName NOTIFY thisDeviceChanged)
    // The paired list as stored, a new list exactly when a new one is published. Each entry:
    // fingerprint, name, moveLabel (the name of its grip: "Move <name>"), icon.
    Q_PROPERTY(QVariantList devices READ devices NOTIFY devicesChanged)
    Q_PROPERTY(QString deleteTooltip READ deleteTooltip NOTIFY textsChanged)

public:
    static constexpr qreal kWideWindow = 700;
    static constexpr qreal kCardLayoutWidth = 500;

    explicit DevicesViewModel(DeviceScreenServices services, QObject* parent = nullptr);

    QString thisDeviceName() const;
    QVariantList devices() const { return devices_; }
    QString deleteTooltip() const;

    // Cards in a centred column on a wide window or when there is room for the column.
    Q_INVOKABLE bool cardLayout(qreal windowWidth, qreal availableWidth) const {
        return windowWidth >= kWideWindow || availableWidth >= kCardLayoutWidth;
    }

    // Moves the entry with this fingerprint to `toIndex` (clamped to the list), wherever the
    // changes before this one left it; nothing when it has gone meanwhile.
    Q_INVOKABLE void moveDevice(const QString& fingerprint, int toIndex);
    // Opens the entry in the edit dialog, stores what comes back, and tells the peer when its
    // rights changed.
    Q_INVOKABLE void editDevice(const QString& fingerprint);
    // Asks first; then every entry with this fingerprint goes.
    Q_INVOKABLE void deleteDevice(const QString& fingerprint);
    // Asks for the name other devices see and restarts the server under it.
    Q_INVOKABLE void renameThisDevice();

Q_SIGNALS:
    void thisDeviceChanged();
    void devicesChanged();
    void textsChanged();

private:
    std::optional<PairedDevice> entryOf(const QString& fingerprint) const;
    QCoro::Task<> notifyPeerOfGrants(PairedDevice edited);
    void publishDevices();

    DeviceScreenServices services_;
    QVariantList devices_;
    GuardedIntent intents_;
    NotifierBindings bindings_;
};

// Whether any of the five rights differs.
bool grantsDiffer(const PairedDevice& a, const PairedDevice& b);

}  // namespace plovaxen
