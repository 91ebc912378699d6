/*
 * Finds a header by walking the list in order, which takes time proportional to its length.
 */
#include "net/http/client/HttpHeaders.h"

namespace plovaxen {

std::optional<QByteArray> headerValue(const HttpHeaders& headers, QByteArrayView name) {
    for (const auto& header : headers) {
        if (header.name.compare(name, Qt::CaseInsensitive) == 0) return header.value;
    }
    return std::nullopt;
}

}  // namespace plovaxen
