/*
 * Turns a request head into the decoded path, segments and query items that handlers read, parsing
 * the target once in the constructor, so that a malformed one throws before a request exists.
 */
#include "net/http/server/HttpRequest.h"

#include "net/http/server/HttpError.h"

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

namespace plovaxen {
namespace {

QString fromStd(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

boost::urls::url_view parseTarget(const QByteArray& target) {
    const std::string_view text(target.constData(), size_t(target.size()));
    if (text.starts_with('/')) {
        if (auto origin = boost::urls::parse_origin_form(text)) return *origin;
    } else if (auto absolute = boost::urls::parse_absolute_uri(text)) {
        // An absolute target with nothing after the host has an empty path, so it falls through to
        // the 400.
        if ((absolute->scheme() == "https" || absolute->scheme() == "http") && absolute->path().starts_with('/'))
            return *absolute;
    }
    throw HttpError(400, QStringLiteral("Bad request"));
}

}  // namespace

HttpRequest::HttpRequest(HttpRequestHead head, std::shared_ptr<RequestBody> body)
    : head_(std::move(head)), method_(httpMethodFromName(head_.method)), body_(std::move(body)) {
    if (!head_.client) head_.client = std::make_shared<ClientPresence>();
    // The view points into the bytes of head_.target, so it has to be built from the member, not
    // from the moved-from parameter.
    const auto url = parseTarget(head_.target);
    path_ = fromStd(url.path());
    // Splitting comes before decoding: "/a%2Fb" gives the single segment "a/b", although path_
    // reads "/a/b".
    for (const auto& segment : url.segments()) segments_.append(fromStd(segment));
    for (const auto& param : url.params()) queryItems_.append({fromStd(param.key), fromStd(param.value)});
}

HttpRequest HttpRequest::withBody(HttpRequestHead head, QByteArray body) {
    return HttpRequest(std::move(head), RequestBody::completed(std::move(body)));
}

std::optional<QString> HttpRequest::query(QStringView name) const {
    for (const auto& [key, value] : queryItems_) {
        if (key == name) return value;
    }
    return std::nullopt;
}

}  // namespace plovaxen
