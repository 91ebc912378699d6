/*
 * Prepares text for opening a URL: clipboard text must pass parseOpenUrl(), while typed text only
 * gets a default scheme.
 */
#include "ui/media/UrlInput.h"

#include "net/server/OpenUrlCheck.h"

#include <QRegularExpression>

namespace plovaxen {

std::optional<QString> urlPrefill(const QString& clipboard) {
    const std::optional<QUrl> parsed = parseOpenUrl(clipboard.trimmed());
    return parsed ? std::optional<QString>(parsed->toString()) : std::nullopt;
}

QString normalizeUrl(const QString& typed) {
    static const QRegularExpression scheme(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+.-]*://"));
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty() || scheme.match(trimmed).hasMatch()) return trimmed;
    return QStringLiteral("https://") + trimmed;
}

}  // namespace plovaxen
