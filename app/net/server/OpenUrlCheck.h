#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace plovaxen {

// The URL a peer (or the user) asks to open, when it may be opened: the trimmed text holds 1 to
// kMaxOpenUrlLength characters and parses as an http or https URL with a host. Nothing
// otherwise.
std::optional<QUrl> parseOpenUrl(const QString& text);

}  // namespace plovaxen
