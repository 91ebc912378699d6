#pragma once

#include "net/http/client/PeerResponse.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace plovaxen {

// Reads one HTTP/1.1 reply from the bytes of a connection as they arrive: Content-Length,
// chunked and read-until-close bodies, interim 1xx replies skipped, the body capped.
class HttpReplyReader {
public:
    // Truncated: the stream ended before the reply was complete.
    enum class Progress { NeedMore, Complete, Failed, Truncated };

    static constexpr qint64 kHeaderLimit = 16 * 1024;

    HttpReplyReader(qint64 bodyLimit, bool headRequest);
    ~HttpReplyReader();
    HttpReplyReader(const HttpReplyReader&) = delete;
    HttpReplyReader& operator=(const HttpReplyReader&) = delete;

    Progress feed(QByteArrayView data);
    // The peer closed the connection: completes a reply whose body runs until the close.
    // Unlike feed(), may answer Truncated.
    Progress finishAtEndOfStream();

    bool hasStarted() const { return started_; }
    // After Complete: whether the connection may carry another request.
    bool allowsReuse() const;
    // After Failed: what went wrong, for a developer.
    const QString& error() const { return error_; }
    // After Complete; the fingerprint is left for the connection to fill in.
    PeerResponse takeResponse();

private:
    struct Parser;

    Progress parsePending();
    Progress completeOrFail();
    Progress failWith(QString error);
    void startParser();

    qint64 bodyLimit_;
    bool headRequest_;
    bool started_ = false;
    QByteArray pending_;
    QString error_;
    std::unique_ptr<Parser> parser_;
};

}  // namespace plovaxen
