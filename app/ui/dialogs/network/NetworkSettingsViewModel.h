#pragma once

#include "core/logging/Log.h"
#include "ui/bridge/NotifierBindings.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace plovaxen {

class Navigator;
class SettingsNotifier;
class SnackbarNotifier;

// The "Port & Discovery" dialog: the server's port, the three ways of finding other devices with
// their group and range, and an explanation of the firewall ports. Nothing is stored before
// "OK"; then everything is stored at once and the dialog ends with the port, which the settings
// page restarts the server on.
class NetworkSettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings page")

    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString firewallText READ firewallText NOTIFY textsChanged)
    Q_PROPERTY(QString portHint READ portHint NOTIFY textsChanged)
    Q_PROPERTY(QString portHelp READ portHelp NOTIFY textsChanged)
    Q_PROPERTY(QString multicastText READ multicastText NOTIFY textsChanged)
    Q_PROPERTY(QString groupHint READ groupHint NOTIFY textsChanged)
    Q_PROPERTY(QString groupHelp READ groupHelp NOTIFY textsChanged)
    Q_PROPERTY(QString mdnsText READ mdnsText NOTIFY textsChanged)
    Q_PROPERTY(QString mdnsHelp READ mdnsHelp NOTIFY textsChanged)
    Q_PROPERTY(QString networkScanText READ networkScanText NOTIFY textsChanged)
    Q_PROPERTY(QString rangeHint READ rangeHint NOTIFY textsChanged)
    Q_PROPERTY(QString rangeHelp READ rangeHelp NOTIFY textsChanged)

    Q_PROPERTY(QString portText MEMBER portText_ NOTIFY fieldsChanged)
    Q_PROPERTY(QString groupText READ groupText WRITE setGroupText NOTIFY fieldsChanged)
    Q_PROPERTY(QString rangeText MEMBER rangeText_ NOTIFY fieldsChanged)
    Q_PROPERTY(bool multicast READ multicast WRITE setMulticast NOTIFY fieldsChanged)
    Q_PROPERTY(bool mdns MEMBER mdns_ NOTIFY fieldsChanged)
    Q_PROPERTY(bool networkScan MEMBER networkScan_ NOTIFY fieldsChanged)
    // Why the group cannot be saved; empty while it can.
    Q_PROPERTY(QString groupError READ groupError NOTIFY groupErrorChanged)

public:
    // The fields start from the stored settings.
    NetworkSettingsViewModel(SettingsNotifier& settings, SnackbarNotifier& snackbars, Navigator& navigator,
                             QObject* parent = nullptr);

    QString title() const;
    QString firewallText() const;
    QString portHint() const;
    QString portHelp() const;
    QString multicastText() const;
    QString groupHint() const;
    QString groupHelp() const;
    QString mdnsText() const;
    QString mdnsHelp() const;
    QString networkScanText() const;
    QString rangeHint() const;
    QString rangeHelp() const;

    QString groupText() const { return groupText_; }
    void setGroupText(const QString& text);
    bool multicast() const { return multicast_; }
    // Off, the group is not checked: an error shown at its field goes.
    void setMulticast(bool on);
    QString groupError() const;

    // Stores every field and asks to close with the port (closeRequested). An empty or bad port
    // stores the default port. While multicast is on, a group outside 224.0.0.0/4 stores nothing
    // and shows why at its field; while it is off, such a group is left out and the stored one
    // stays. An IP range that does not parse stays as stored, with an error toast, while the rest
    // is stored. A store that cannot write
    // shows an error toast; once the port is stored the dialog still closes with it, so that the
    // server follows what was stored.
    Q_INVOKABLE void save();

    // Opens a read-only box with the firewall ports for the fields as they stand (saved or not)
    // and example commands to copy. Nothing is run: the user decides what to change.
    Q_INVOKABLE void showFirewallRules();

Q_SIGNALS:
    void textsChanged();
    void fieldsChanged();
    void groupErrorChanged();
    void closeRequested(int port);

private:
    // Waits for the writes save() started; closes with the port once it is stored.
    QCoro::Task<> closeOnceStored(int port, std::vector<QCoro::Task<>> writes);

    SettingsNotifier& settings_;
    SnackbarNotifier& snackbars_;
    Navigator& navigator_;
    QString portText_;
    QString groupText_;
    QString rangeText_;
    bool multicast_ = true;
    bool mdns_ = true;
    bool networkScan_ = true;
    bool groupRejected_ = false;
    Logger log_{QStringLiteral("Settings")};
    NotifierBindings bindings_;
};

// Opens the dialog over the settings; the saved port, or none after Cancel or a dismissal.
QCoro::Task<std::optional<int>> editNetworkSettings(Navigator& navigator, SettingsNotifier& settings,
                                                    SnackbarNotifier& snackbars, QObject* owner);

}  // namespace plovaxen
