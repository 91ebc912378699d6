#pragma once

#include <QMutex>
#include <QObject>
#include <QSslConfiguration>
#include <QThread>

#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

class QSslSocket;

namespace plovaxen {

// Runs the server's side of TLS handshakes on a thread of its own. Each handshake costs the
// server about a millisecond of signing with its key, and clients that connect in a burst, or
// over and over, would otherwise hold up the requests of the open connections for that long each.
// A socket whose handshake ends moves to the thread of this object and is handed over there.
class TlsHandshakeThread final : public QObject {
public:
    using Id = quint64;
    // `encrypted` takes over the socket of a handshake that ended (it has no parent); `failed`
    // hears of one that did not (its socket is gone). Both run on this object's thread, at most
    // once per handshake, and never after cancel.
    TlsHandshakeThread(std::function<void(Id, QSslSocket*)> encrypted, std::function<void(Id)> failed,
                       QObject* parent = nullptr);
    // Closes the connections of every handshake still running.
    ~TlsHandshakeThread() override;

    // Takes over the connected descriptor and runs the server's handshake with `configuration`.
    void begin(Id id, qintptr descriptor, const QSslConfiguration& configuration);
    // Closes the handshake's connection; nothing more is heard of it.
    void cancel(Id id);
    void cancelAll();

private:
    class Runner;
    // What the handshake thread hands back, waiting for this object's thread to take it.
    struct Mailbox {
        QMutex mutex;
        std::vector<std::pair<Id, QSslSocket*>> encrypted;
        std::vector<Id> failed;
    };

    void takeMail();

    std::function<void(Id, QSslSocket*)> encrypted_;
    std::function<void(Id)> failed_;
    std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>();
    std::unordered_set<Id> running_;
    QThread thread_;
    Runner* runner_ = nullptr;
};

}  // namespace plovaxen
