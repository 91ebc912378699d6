#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>
#include <utility>

namespace plovaxen {

// The request methods the peer protocol uses; anything else is kept as Other so a router can
// still answer it (with its 404).
enum class HttpMethod { Get, Head, Post, Put, Delete, Patch, Options, Other };

inline HttpMethod httpMethodFromName(QByteArrayView name) {
    if (name == "GET") return HttpMethod::Get;
    if (name == "HEAD") return HttpMethod::Head;
    if (name == "POST") return HttpMethod::Post;
    if (name == "PUT") return HttpMethod::Put;
    if (name == "DELETE") return HttpMethod::Delete;
    if (name == "PATCH") return HttpMethod::Patch;
    if (name == "OPTIONS") return HttpMethod::Options;
    return HttpMethod::Other;
}

inline QByteArray httpMethodName(HttpMethod method) {
    switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Head: return "HEAD";
    case HttpMethod::Post: return "POST";
    case HttpMethod::Put: return "PUT";
    case HttpMethod::Delete: return "DELETE";
    case HttpMethod::Patch: return "PATCH";
    case HttpMethod::Options: return "OPTIONS";
    case HttpMethod::Other: break;
    }
    return "OTHER";
}

// Header fields in the order they were sent or set; names compare without regard to case.
class HttpHeaders {
public:
    using Field = std::pair<QByteArray, QByteArray>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Field> fields) : fields_(fields) {}

    // The first value of the field, or nothing.
    std::optional<QByteArray> value(QByteArrayView name) const {
        for (const auto& [fieldName, fieldValue] : fields_) {
            if (fieldName.compare(name, Qt::CaseInsensitive) == 0) return fieldValue;
        }
        return std::nullopt;
    }
    bool contains(QByteArrayView name) const { return value(name).has_value(); }

    void add(QByteArray name, QByteArray value) { fields_.append({std::move(name), std::move(value)}); }

    // Replaces every field of that name with one field holding the value.
    void set(QByteArray name, QByteArray value) {
        remove(name);
        add(std::move(name), std::move(value));
    }
    void remove(QByteArrayView name) {
        fields_.removeIf([name](const Field& field) { return field.first.compare(name, Qt::CaseInsensitive) == 0; });
    }

    const QList<Field>& fields() const { return fields_; }
    bool operator==(const HttpHeaders&) const = default;

private:
    QList<Field> fields_;
};

// A reply as a handler builds it. The server adds the framing fields (Content-Length,
// Connection) itself, and sends no body to a HEAD request.
struct HttpResponse {
    int status = 200;
    HttpHeaders headers;
    QByteArray body;

    bool operator==(const HttpResponse&) const = default;
};

}  // namespace plovaxen
