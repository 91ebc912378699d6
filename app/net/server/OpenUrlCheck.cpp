/*
 * Narrows text to a web URL step by step, ending with nothing at the first failed check.
 */
#include "net/server/OpenUrlCheck.h"

#include "net/protocol/RouteLimits.h"

namespace plovaxen {

std::optional<QUrl> parseOpenUrl(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > kMaxOpenUrlLength) return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme != u"http" && scheme != u"https") return std::nullopt;
    if (url.host().isEmpty()) return std::nullopt;
    return url;
}

}  // namespace plovaxen
