#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

namespace plovaxen {

// A listening TCP socket that takes connections from the kernel's queue only while its owner
// has room for them: a connection beyond that waits in the queue instead of being accepted and
// closed at once, and the owner never holds more descriptors than it budgets for. (QTcpServer
// accepts everything queued whenever it looks, and stops for good after an accept error.)
class TcpListener final : public QObject {
public:
    struct Events {
        // Takes over the connected descriptor (non-blocking, closed on exec).
        std::function<void(qintptr descriptor, const QHostAddress& peer)> accepted;
        // Whether one more connection may be taken now.
        std::function<bool()> hasRoom;
        // The system gave no descriptor (or memory) for a connection; the listener takes
        // nothing more until resume().
        std::function<void(const QString& error)> failed;
    };

    explicit TcpListener(Events events, QObject* parent = nullptr);
    // Closes the listening socket.
    ~TcpListener() override;

    // False, with errorString(), when the address cannot be bound.
    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const { return error_; }
    // Stops listening: the port is free when it returns.
    void close();
    bool isListening() const { return descriptor_ >= 0; }
    QHostAddress address() const;
    quint16 port() const;

    // Takes what waits while there is room, and then watches the queue while there is room.
    // Call again once room is made, or after a failure.
    void resume();

private:
    void acceptWaiting();

    Events events_;
    int descriptor_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    bool failing_ = false;
    QString error_;
};

}  // namespace plovaxen
