#pragma once

#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"
#include "ui/screens/devices/DeviceScreenServices.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

// Reaches a device that discovery did not find, by the address the user types: probes it and,
// when a device answers, closes and asks it to pair (with the usual confirmation).
class AddDeviceViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by openAddDevice")

    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString portNote READ portNote NOTIFY portNoteChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY textsChanged)
    Q_PROPERTY(QString addLabel READ addLabel NOTIFY textsChanged)
    Q_PROPERTY(QString failedText READ failedText NOTIFY textsChanged)
    Q_PROPERTY(QString addressText READ addressText WRITE setAddressText NOTIFY addressTextChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)

public:
    explicit AddDeviceViewModel(DeviceScreenServices services, QObject* parent = nullptr);

    QString title() const;
    QString portNote() const;
    QString hint() const;
    QString addLabel() const;
    QString failedText() const;
    QString addressText() const { return addressText_; }
    void setAddressText(const QString& text);
    bool busy() const { return busy_; }
    bool failed() const { return failed_; }

    // Probes the typed address. Nothing typed does nothing; a text that is no IPv4 address, or
    // an address where no device answers, shows the failure. A found device is asked to pair
    // even when the dialog has been closed meanwhile.
    Q_INVOKABLE void add();

Q_SIGNALS:
    void textsChanged();
    void portNoteChanged();
    void addressTextChanged();
    void stateChanged();
    // A device answered: the dialog closes.
    void closeRequested();

private:
    void setState(bool busy, bool failed);

    DeviceScreenServices services_;
    QString addressText_;
    bool busy_ = false;
    bool failed_ = false;
    GuardedIntent intents_;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
