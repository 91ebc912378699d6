#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace plovaxen {

// The only road between the application library and the host program: encoded messages on
// named channels. Both sides run on the one event loop.
class BinaryMessenger {
public:
    using Reply = std::function<void(const QByteArray& reply)>;
    using Handler = std::function<void(const QByteArray& message, Reply reply)>;

    virtual ~BinaryMessenger() = default;

    // Delivers `message` to the handler of `channel`. `reply` runs exactly once, possibly later;
    // an empty reply means that nobody handles the channel.
    virtual void send(const QString& channel, const QByteArray& message, Reply reply) = 0;

    // Installs (or, with an empty handler, removes) the handler of `channel`.
    virtual void setMessageHandler(const QString& channel, Handler handler) = 0;
};

}  // namespace plovaxen
