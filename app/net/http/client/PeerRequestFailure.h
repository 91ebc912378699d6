#pragma once

#include <QString>

#include <boost/json/value.hpp>

#include <exception>
#include <optional>

namespace plovaxen {

// A request to a peer that did not end in a reply with a status of 200 to 299. Without a reply
// the kind tells why (callers map time-outs and connection errors to "network error"); with a
// reply the kind is BadStatus and the failure carries the status and the decoded body.
class PeerRequestFailure : public std::exception {
public:
    enum class Kind {
        ConnectTimeout,   // no TLS connection within the connect time-out
        SendTimeout,      // the request could not be written within the send time-out
        ReceiveTimeout,   // no complete reply within the receive time-out
        ConnectionError,  // refused, reset, closed before the reply, TLS handshake failed
        Cancelled,        // cancelled by its starter, or the client went away
        BadStatus,        // a reply with a status outside 200-299
        Other,            // refused certificate, malformed or oversized reply, invalid request
    };

    struct Reply {
        int status = 0;
        boost::json::value body;  // JSON when the body is JSON, else its text as a string
    };

    PeerRequestFailure(Kind kind, QString message, std::optional<Reply> reply = std::nullopt);

    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }
    const std::optional<Reply>& reply() const { return reply_; }
    std::optional<int> status() const;
    const char* what() const noexcept override { return what_.constData(); }

private:
    Kind kind_;
    QString message_;
    std::optional<Reply> reply_;
    QByteArray what_;
};

}  // namespace plovaxen
