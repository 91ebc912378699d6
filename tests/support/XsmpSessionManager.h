#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

class QSocketNotifier;
// libICE's and libSM's handle types, kept out of this header: their headers define macros (Bool,
// Status, True) that clash with code included after them.
struct _IceConn;
struct _IceListenObj;
struct _SmsConn;

namespace plovaxen::testing {

// A desktop session manager of X11 session management (XSMP, over ICE) for a test: one client at
// a time, reached on a local socket only, driven from the Qt event loop. Clients must
// prove the cookie of the ICE authority file it writes into `folder` (ICEAUTHORITY); anything
// else on the machine that finds the socket is refused. A program reaches it with
// SESSION_MANAGER = address(), ICEAUTHORITY = authorityFile().
//
// It accepts the client's registration and sends it a SaveYourself of its local state at once
// (no shutdown, no interaction), as a desktop's session manager does; the rest, when the test
// asks: the SaveYourself of a logout, and Die. A client that asks to interact may at once. It
// keeps what the client answers: the properties it sets, its SaveYourselfDone, and whether it
// closed its connection (a CloseConnection message, or its end of the socket closed).
class XsmpSessionManager final : public QObject {
    Q_OBJECT

public:
    explicit XsmpSessionManager(const QString& folder, QObject* parent = nullptr);
    ~XsmpSessionManager() override;

    // Whether it listens; if not, errorString() says why.
    bool isListening() const { return !address_.isEmpty(); }
    QString errorString() const { return error_; }
    QString address() const { return address_; }
    QString authorityFile() const { return authorityFile_; }

    bool clientRegistered() const { return registered_; }
    // What a logout sends, nothing without a client: a SaveYourself of everything (local state
    // and data) before the shutdown, the user at hand; then Die, the session ends.
    void saveYourselfToShutDown();
    void die();

    // The success flag of each SaveYourselfDone the client sent, in order.
    QList<bool> saveYourselfDone() const { return saveYourselfDone_; }
    // The values of each property the client set (the last time it set it), by name.
    QMap<QByteArray, QList<QByteArray>> properties() const { return properties_; }
    // The restart style hint the client set (SmRestartIfRunning 0 … SmRestartNever 3).
    std::optional<int> restartStyleHint() const;
    bool clientClosed() const { return clientClosed_; }

private:
    struct Callbacks;
    friend struct Callbacks;

    bool listen(const QString& folder);
    void accept(_IceListenObj* listener);
    void processMessages(_IceConn* connection);
    // Stops watching a connection that is closed or about to be.
    void forget(_IceConn* connection);

    QString error_;
    QString address_;
    QString authorityFile_;
    int listenerCount_ = 0;
    _IceListenObj** listeners_ = nullptr;
    QList<QSocketNotifier*> listenerNotifiers_;
    QHash<_IceConn*, QSocketNotifier*> connections_;
    _SmsConn* client_ = nullptr;  // the registered client, while it is connected
    bool registered_ = false;
    QList<bool> saveYourselfDone_;
    QMap<QByteArray, QList<QByteArray>> properties_;
    bool clientClosed_ = false;
};

}  // namespace plovaxen::testing
