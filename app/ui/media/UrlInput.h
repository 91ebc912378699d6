#pragma once

#include <QString>

#include <optional>

namespace plovaxen {

// The text the open-URL field starts with: the clipboard's text, trimmed, written as the parsed
// URL, when it may be opened (http or https with a host); none otherwise.
std::optional<QString> urlPrefill(const QString& clipboard);

// What the user typed, trimmed, with "https://" in front when it does not start with a scheme
// ("example.com/x" → "https://example.com/x"; "ftp://h" stays, to be refused as it is).
QString normalizeUrl(const QString& typed);

}  // namespace plovaxen
