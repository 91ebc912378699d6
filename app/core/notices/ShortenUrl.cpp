/*
 * Cuts a URL down for display by removing its decorative ends.
 */
#include "core/notices/ShortenUrl.h"

#include <QRegularExpression>

namespace plovaxen {

QString shortenUrl(const QString& url) {
    static const QRegularExpression prefix(QStringLiteral("^(?:https?://)?(?:www\\.)?"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString rest = url.mid(prefix.match(url).capturedLength());
    if (rest.size() >= 2 && rest.endsWith(u'/')) rest.chop(1);
    return rest.isEmpty() ? url : rest;
}

}  // namespace plovaxen
