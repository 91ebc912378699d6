/*
 * Lays out method calls and their results as rows of tagged values, using MessageWriter to build
 * them and MessageReader to take them apart. Each decoder reads in exactly the order in which its
 * encoder writes and finishes with expectEnd(), so the two halves of a pair must change together.
 */
#include "core/channel/MethodCodec.h"

#include "core/channel/StandardMessageCodec.h"

namespace plovaxen {
namespace {

// These numbers go over the wire as the first byte of a reply; both sides must agree on them.
enum Envelope : quint8 { EnvelopeSuccess = 0, EnvelopeError = 1 };

}  // namespace

MethodResult MethodResult::success(QVariant value) {
    MethodResult result;
    result.kind = Kind::Success;
    result.value = std::move(value);
    return result;
}

MethodResult MethodResult::error(QString code, std::optional<QString> message, QVariant details) {
    MethodResult result;
    result.kind = Kind::Error;
    result.errorCode = std::move(code);
    result.errorMessage = std::move(message);
    result.errorDetails = std::move(details);
    return result;
}

// Relies on NotImplemented being the default of `kind`.
MethodResult MethodResult::notImplemented() { return MethodResult{}; }

QByteArray encodeMethodCall(const MethodCall& call) {
    MessageWriter writer;
    writer.writeValue(call.method);
    writer.writeValue(call.arguments);
    return writer.bytes();
}

MethodCall decodeMethodCall(const QByteArray& bytes) {
    MessageReader reader(bytes);
    MethodCall call;
    call.method = reader.readString();
    call.arguments = reader.readValue();
    reader.expectEnd();
    return call;
}

QByteArray encodeMethodResult(const MethodResult& result) {
    MessageWriter writer;
    switch (result.kind) {
    // No bytes at all is the marker. It cannot be confused with success carrying null, which takes
    // two bytes: 0 for the envelope and 0 for the null tag.
    case MethodResult::Kind::NotImplemented:
        return {};
    case MethodResult::Kind::Success:
        writer.writeByte(EnvelopeSuccess);
        writer.writeValue(result.value);
        break;
    case MethodResult::Kind::Error:
        writer.writeByte(EnvelopeError);
        writer.writeValue(result.errorCode);
        // An absent message travels as null and an empty one as a string of length 0, so the
        // difference survives the round trip.
        writer.writeValue(result.errorMessage ? QVariant(*result.errorMessage) : QVariant());
        writer.writeValue(result.errorDetails);
        break;
    }
    return writer.bytes();
}

MethodResult decodeMethodResult(const QByteArray& bytes) {
    // Tested before a reader is used, because readByte() refuses an empty message.
    if (bytes.isEmpty()) return MethodResult::notImplemented();
    MessageReader reader(bytes);
    MethodResult result;
    switch (reader.readByte()) {
    case EnvelopeSuccess:
        result = MethodResult::success(reader.readValue());
        break;
    case EnvelopeError: {
        QString code = reader.readString();
        const QVariant message = reader.readValue();
        // An invalid QVariant is how the reader returns null, so it stands for "no message" here.
        if (message.isValid() && message.typeId() != QMetaType::QString)
            throw MessageCodecError(QStringLiteral("Malformed channel reply: the error message is neither a string nor null"));
        std::optional<QString> text;
        if (message.isValid()) text = message.toString();
        // Code and message were read in earlier statements; the details are the one read left in
        // this call, so argument evaluation order cannot disturb the sequence.
        result = MethodResult::error(std::move(code), std::move(text), reader.readValue());
        break;
    }
    default:
        throw MessageCodecError(QStringLiteral("Malformed channel reply: unknown envelope kind"));
    }
    reader.expectEnd();
    return result;
}

}  // namespace plovaxen
