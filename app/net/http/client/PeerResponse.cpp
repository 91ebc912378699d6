/*
 * Turns the bytes of a reply body into a JSON value.
 */
#include "net/http/client/PeerResponse.h"

#include <boost/json/parse.hpp>

namespace plovaxen {

boost::json::value PeerResponse::json() const { return decodeReplyBody(body); }

boost::json::value decodeReplyBody(const QByteArray& body) {
    if (body.isEmpty()) return nullptr;
    boost::system::error_code error;
    auto value = boost::json::parse(boost::json::string_view(body.constData(), size_t(body.size())), error);
    if (!error) return value;
    // Text that does not parse, such as an HTML error page, is kept as a string; invalid UTF-8
    // becomes replacement characters.
    return boost::json::string(QString::fromUtf8(body).toStdString());
}

}  // namespace plovaxen
