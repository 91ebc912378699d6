#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace plovaxen {

struct HttpHeader {
    QByteArray name;
    QByteArray value;

    bool operator==(const HttpHeader&) const = default;
};

// Header fields in the order they were sent or received; names compare case-insensitively.
using HttpHeaders = QList<HttpHeader>;

// The value of the first field named `name`, or none.
std::optional<QByteArray> headerValue(const HttpHeaders& headers, QByteArrayView name);

}  // namespace plovaxen
