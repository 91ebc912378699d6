/*
 * Builds the JSON bodies for scripted peer replies: peerRegistration fills the record and
 * registrationBody serializes it, giving bytes that FixturePeer::reply can send for one of the
 * routes below.
 */
#pragma once

#include "core/records/RecordJson.h"
#include "net/protocol/WireRecords.h"

#include <boost/json/serialize.hpp>

#include <QByteArray>
#include <QString>

namespace plovaxen::testing {

// The routes a peer answers, as the tests script them.
inline const QString kInfo = QStringLiteral("/velmor/remote/info");
inline const QString kHello = QStringLiteral("/velmor/remote/hello");
inline const QString kPair = QStringLiteral("/velmor/remote/pair");

inline QByteArray jsonBytes(const boost::json::object& object) {
    return QByteArray::fromStdString(boost::json::serialize(object));
}

// The RegisterDto a peer answers info and hello with.
inline RegisterDto peerRegistration(const QString& fingerprint, const QString& alias = QStringLiteral("Den PC"),
                                    int port = 41286) {
    // Only alias, fingerprint and port vary by caller. A test that needs another model, type or
    // version can change the returned record before passing it to registrationBody.
    return RegisterDto{.alias = alias,
                       .deviceModel = QStringLiteral("Den Model"),
                       .deviceType = DeviceType::mac,
                       .fingerprint = fingerprint,
                       .port = port,
                       .version = QStringLiteral("Q10")};
}

inline QByteArray registrationBody(const RegisterDto& dto) { return jsonBytes(toJson(dto)); }

}  // namespace plovaxen::testing
