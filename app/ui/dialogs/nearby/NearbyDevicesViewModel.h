#pragma once

#include "core/records/Device.h"
#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"
#include "ui/screens/devices/DeviceScreenServices.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// The nearby devices that are not paired yet, any kind: a tap asks one to pair at once; the last
// row leads to adding a device by its address. It scans once when it opens.
class NearbyDevicesViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by openNearbyDevices")

    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY textsChanged)
    Q_PROPERTY(QString addByAddressLabel READ addByAddressLabel NOTIFY textsChanged)
    Q_PROPERTY(QString refreshTooltip READ refreshTooltip NOTIFY textsChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    // Each: ip, name, icon.
    Q_PROPERTY(QVariantList devices READ devices NOTIFY devicesChanged)

public:
    explicit NearbyDevicesViewModel(DeviceScreenServices services, QObject* parent = nullptr);

    QString title() const;
    QString emptyText() const;
    QString addByAddressLabel() const;
    QString refreshTooltip() const;
    bool scanning() const { return services_.nearby.state().scanningNow; }
    QVariantList devices() const;
    // Nearby devices without a paired entry of their fingerprint (in any letter case), in the
    // order found.
    QList<Device> unpairedDevices() const;

    // The dialog's first frame is up: one smart scan per opening.
    Q_INVOKABLE void shown();
    // The scan button: a forced smart scan, also while one runs.
    Q_INVOKABLE void scan();
    // Closes the dialog and asks the device at `ip` to pair, without a confirmation.
    Q_INVOKABLE void pair(const QString& ip);
    // Closes the dialog and opens the add-device dialog.
    Q_INVOKABLE void addByAddress();

Q_SIGNALS:
    void textsChanged();
    void scanningChanged();
    void devicesChanged();
    void closeRequested();

private:
    DeviceScreenServices services_;
    bool scanned_ = false;
    GuardedIntent intents_;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
