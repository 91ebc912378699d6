#pragma once

#include "ui/bridge/NotifierBindings.h"
#include "ui/dialogs/network/NetworkSettingsInput.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

class Navigator;
class SnackbarNotifier;

// The firewall box of the network dialog: which inbound ports other devices need, and example
// commands for the two common Linux firewalls that the user may copy and run as they see fit.
class FirewallRulesViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the network dialog")

    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString intro READ intro NOTIFY textsChanged)
    Q_PROPERTY(QString copyText READ copyText NOTIFY textsChanged)
    Q_PROPERTY(QString ports READ ports CONSTANT)
    // The firewalls by their programs' names, which no language changes.
    Q_PROPERTY(QString ufwHeading READ ufwHeading CONSTANT)
    Q_PROPERTY(QString firewalldHeading READ firewalldHeading CONSTANT)
    Q_PROPERTY(QString ufwCommands READ ufwCommands CONSTANT)
    Q_PROPERTY(QString firewalldCommands READ firewalldCommands CONSTANT)

public:
    FirewallRulesViewModel(FirewallPorts ports, SnackbarNotifier& snackbars, Navigator& navigator,
                           QObject* parent = nullptr);

    QString title() const;
    QString intro() const;
    QString copyText() const;
    QString ports() const { return firewallPortSummary(ports_); }
    static QString ufwHeading() { return QStringLiteral("ufw"); }
    static QString firewalldHeading() { return QStringLiteral("firewalld"); }
    QString ufwCommands() const;
    QString firewalldCommands() const;

    // Copies the commands and closes the box (the route `routeId`) with "Copied to clipboard".
    Q_INVOKABLE void copy(const QString& commands, int routeId);

Q_SIGNALS:
    void textsChanged();

private:
    FirewallPorts ports_;
    SnackbarNotifier& snackbars_;
    Navigator& navigator_;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
