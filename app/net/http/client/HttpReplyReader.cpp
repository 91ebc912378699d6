/*
 * Turns the bytes of an HTTP reply, in whatever pieces they arrive, into a PeerResponse by means
 * of a Boost.Beast parser. feed() gathers bytes in pending_ and runs the parser until the reply is
 * complete, needs more or is refused. finishAtEndOfStream() settles what the end of the connection
 * means for an unfinished reply. Once error_ is set, both keep answering Failed. takeResponse()
 * comes last, after Complete.
 */
#include "net/http/client/HttpReplyReader.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

namespace plovaxen {
namespace http = boost::beast::http;

struct HttpReplyReader::Parser {
    http::response_parser<http::string_body> parser;
};

HttpReplyReader::HttpReplyReader(qint64 bodyLimit, bool headRequest) : bodyLimit_(bodyLimit), headRequest_(headRequest) {
    startParser();
}

HttpReplyReader::~HttpReplyReader() = default;

void HttpReplyReader::startParser() {
    parser_ = std::make_unique<Parser>();
    auto& parser = parser_->parser;
    // Without eager mode, the parser would stop after the header instead of going on into the body
    // within the same call.
    parser.eager(true);
    parser.header_limit(std::uint32_t(kHeaderLimit));
    parser.body_limit(std::uint64_t(bodyLimit_));
    // A reply to HEAD may announce a length but carries no body, so the parser must finish after
    // the header rather than wait for one.
    parser.skip(headRequest_);
}

HttpReplyReader::Progress HttpReplyReader::feed(QByteArrayView data) {
    if (!error_.isEmpty()) return Progress::Failed;
    started_ = started_ || !data.isEmpty();
    pending_.append(data);
    // Bytes after a complete reply are kept only to tell that the connection is out of step.
    if (parser_->parser.is_done()) return Progress::Complete;
    return parsePending();
}

HttpReplyReader::Progress HttpReplyReader::parsePending() {
    while (!pending_.isEmpty()) {
        auto& parser = parser_->parser;
        boost::beast::error_code error;
        const auto used = parser.put(boost::asio::const_buffer(pending_.constData(), size_t(pending_.size())), error);
        // Only the bytes the parser used are dropped. Half a header line, for instance, stays in
        // pending_ and is offered again with the next piece.
        pending_.remove(0, qsizetype(used));
        if (error == http::error::need_more) return Progress::NeedMore;
        if (error == http::error::body_limit) {
            return failWith(QStringLiteral("the reply body exceeds the limit of %1 bytes").arg(bodyLimit_));
        }
        if (error == http::error::header_limit) {
            return failWith(QStringLiteral("the reply header exceeds %1 bytes").arg(kHeaderLimit));
        }
        if (error) return failWith(QStringLiteral("malformed HTTP reply (%1)").arg(QString::fromStdString(error.message())));
        if (!parser.is_done()) {
            // Nothing was used and nothing reported, so another round would spin on the same
            // bytes.
            if (used == 0) return Progress::NeedMore;
            continue;
        }
        const int status = parser.get().result_int();
        // A 100 or 103 is skipped, and the bytes left in pending_ go to a new parser. 101 is
        // excluded because no HTTP reply follows it; completeOrFail() refuses it.
        if (status >= 100 && status < 200 && status != 101) {
            startParser();  // an interim reply; the real one follows
            continue;
        }
        return completeOrFail();
    }
    // Reached when all bytes are used but the reply goes on, as with 40 of 100 body bytes.
    return parser_->parser.is_done() ? completeOrFail() : Progress::NeedMore;
}

HttpReplyReader::Progress HttpReplyReader::finishAtEndOfStream() {
    if (!error_.isEmpty()) return Progress::Failed;
    auto& parser = parser_->parser;
    if (parser.is_done()) return completeOrFail();
    if (!parser.is_header_done()) return Progress::Truncated;
    boost::beast::error_code error;
    // A body without a declared length ends properly here. If 100 bytes were announced and only 40
    // came, the parser reports an error and the reply counts as truncated.
    parser.put_eof(error);
    if (error) return Progress::Truncated;
    return completeOrFail();
}

HttpReplyReader::Progress HttpReplyReader::completeOrFail() {
    const auto& message = parser_->parser.get();
    if (message.result_int() == 101) return failWith(QStringLiteral("the peer switched protocols (101)"));
    const auto encoding = message[http::field::content_encoding];
    // The body is handed on as received, with no decoding step, so only a missing encoding or
    // "identity" can pass.
    if (!encoding.empty() && !boost::beast::iequals(encoding, "identity")) {
        return failWith(QStringLiteral("the reply uses content encoding \"%1\", which was not asked for")
                            .arg(QString::fromStdString(std::string(encoding))));
    }
    return Progress::Complete;
}

HttpReplyReader::Progress HttpReplyReader::failWith(QString error) {
    error_ = std::move(error);
    return Progress::Failed;
}

bool HttpReplyReader::allowsReuse() const {
    const auto& parser = parser_->parser;
    // Leftover bytes would be taken for the start of the next reply, so they rule out reuse even
    // if the peer allows keep-alive.
    return parser.is_done() && parser.keep_alive() && pending_.isEmpty();
}

PeerResponse HttpReplyReader::takeResponse() {
    // Moves the message out of the parser, so this works once for each reply.
    auto message = parser_->parser.release();
    PeerResponse response;
    response.status = message.result_int();
    response.reason = QByteArray::fromStdString(std::string(message.reason()));
    for (const auto& field : message) {
        // add() rather than set() keeps repeated fields, such as two Set-Cookie lines, apart and
        // in order.
        response.headers.add(QByteArray::fromStdString(std::string(field.name_string())),
                             QByteArray::fromStdString(std::string(field.value())));
    }
    response.body = QByteArray::fromStdString(message.body());
    return response;
}

}  // namespace plovaxen
