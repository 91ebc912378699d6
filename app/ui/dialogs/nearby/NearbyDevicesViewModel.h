#pragma once

#include "core/records/Device.h"
#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"
#include "ui/bridge/RecordListModel.h"
#include "ui/screens/devices/DeviceScreenServices.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// One row of the nearby-devices dialog.
struct NearbyDeviceRow {
    QString ip;  // tells the rows apart: one device per address
    QString name;
    QString icon;  // an IconId name

    bool operator==(const NearbyDeviceRow&) const = default;
};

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
    // Roles: ip, deviceName, deviceIcon. Rows are updated in place as devices come and go, so the row that
    // has the keyboard's focus keeps it.
    Q_PROPERTY(QAbstractItemModel* devices READ devices CONSTANT)

public:
    explicit NearbyDevicesViewModel(DeviceScreenServices services, QObject* parent = nullptr);

    QString title() const;
    QString emptyText() const;
    QString addByAddressLabel() const;
    QString refreshTooltip() const;
    bool scanning() const { return services_.nearby.state().scanningNow; }
    QAbstractItemModel* devices() { return &rows_; }
    const std::vector<NearbyDeviceRow>& rows() const { return rows_.items(); }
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
    void closeRequested();

private:
    void refreshRows();

    DeviceScreenServices services_;
    RecordListModel<NearbyDeviceRow> rows_;
    bool scanned_ = false;
    GuardedIntent intents_;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
