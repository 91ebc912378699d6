#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace plovaxen {

// The peer answered 401: it no longer knows the pair id we sent, so the pairing has to be made
// again before it takes commands from us.
class UnpairedPeerError : public std::exception {
public:
    const char* what() const noexcept override;
};

// Any other failure of a command, with the text shown to the user.
class RemoteCommandError : public std::exception {
public:
    explicit RemoteCommandError(QString message);

    const QString& message() const { return message_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString message_;
    QByteArray what_;
};

}  // namespace plovaxen
