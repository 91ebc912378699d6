#pragma once

#include <QMutex>
#include <QObject>
#include <QSslConfiguration>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class QSslSocket;

namespace plovaxen {

// Runs the server's side of TLS handshakes on a thread of its own. Each handshake costs the
// server about a millisecond of signing with its key, and clients that connect in a burst, or
// over and over, would otherwise hold up the requests of the open connections for that long each.
// A socket whose handshake ends moves to the thread of this object and is handed over there.
//
// Every descriptor given to begin() is closed exactly once, by whichever side holds it: a
// handshake cancelled before the thread took it up is closed at once by cancel(), one that runs
// already by the thread, which then reports it released. Cancels and hand-overs go ahead of
// handshakes waiting to start, so a busy thread neither sits on the descriptors of cancelled
// connections nor keeps a finished connection waiting behind new ones.
class TlsHandshakeThread final : public QObject {
public:
    using Id = quint64;
    struct Events {
        // The client finished its side of the handshake, presenting the certificate with this
        // fingerprint (empty: none). Heard before `encrypted`, as soon as the handshake ends.
        std::function<void(Id, const QString& fingerprint)> presented;
        // Takes over the socket of a handshake that ended (it has no parent).
        std::function<void(Id, QSslSocket*)> encrypted;
        // A handshake that did not end well; its socket is gone.
        std::function<void(Id)> failed;
        // The descriptor of a cancelled handshake is closed now (see closingCount).
        std::function<void()> released;
    };

    // The events run on this object's thread, each at most once per handshake; after cancel
    // only `released` is heard.
    explicit TlsHandshakeThread(Events events, QObject* parent = nullptr);
    // Closes the connections of every handshake still running or waiting to start.
    ~TlsHandshakeThread() override;

    // Takes over the connected descriptor and runs the server's handshake with `configuration`.
    void begin(Id id, qintptr descriptor, const QSslConfiguration& configuration);
    // Closes the handshake's connection; nothing more is heard of it.
    void cancel(Id id);
    void cancelAll();
    // Reports the handshakes that have ended so far (`presented`) now rather than when the event
    // loop comes round, so that a decision about the handshakes sees every one that has ended.
    void deliverPresented();

    // Whether the handshake waits for the thread to start it (a cancel then closes it at once).
    bool isWaiting(Id id) const;
    // Cancelled handshakes whose descriptors the thread has not closed yet.
    int closingCount() const { return int(closing_.size()); }

private:
    class Runner;
    // Who closes a handshake's descriptor: the thread once it has started the handshake, else
    // cancel() on this side.
    struct Ticket {
        enum State { Waiting, Started, Cancelled };
        explicit Ticket(qintptr descriptor) : descriptor(descriptor) {}
        const qintptr descriptor;
        std::atomic<int> state{Waiting};
    };
    // What the handshake thread hands back, waiting for this object's thread to take it.
    struct Mailbox {
        QMutex mutex;
        std::vector<std::pair<Id, QString>> presented;
        std::vector<std::pair<Id, QSslSocket*>> encrypted;
        std::vector<Id> failed;
        std::vector<Id> released;
        bool wakePending = false;  // the owner is told to take the mail and has not yet
    };

    void takeMail();
    void cancelTicket(Id id, const std::shared_ptr<Ticket>& ticket);

    Events events_;
    std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>();
    std::unordered_map<Id, std::shared_ptr<Ticket>> running_;
    std::unordered_set<Id> closing_;
    QThread thread_;
    Runner* runner_ = nullptr;
};

}  // namespace plovaxen
