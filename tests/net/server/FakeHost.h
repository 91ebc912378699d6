#pragma once

#include "core/channel/BinaryMessenger.h"
#include "core/channel/MethodCallHandler.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace plovaxen::testing {

// How the fake host answers one method.
struct HostAnswer {
    enum class Kind { Success, Error, NotImplemented, Never };
    Kind kind = Kind::Success;
    QVariant value;
    QString code;
    std::optional<QString> message;

    static HostAnswer success(QVariant value) { return {Kind::Success, std::move(value), {}, {}}; }
    static HostAnswer error(QString code, std::optional<QString> message = std::nullopt) {
        return {Kind::Error, {}, std::move(code), std::move(message)};
    }
    static HostAnswer notImplemented() { return {Kind::NotImplemented, {}, {}, {}}; }
    // Keeps the call unanswered until release().
    static HostAnswer never() { return {Kind::Never, {}, {}, {}}; }
};

// The host program's method channel, answering from a script: media methods and openFile
// succeed and getMediaState reports a playing, unmuted player unless told otherwise.
class FakeHost {
public:
    explicit FakeHost(BinaryMessenger& messenger);
    ~FakeHost();

    void setAnswer(const QString& method, HostAnswer answer) { answers_.insert(method, std::move(answer)); }
    void setMediaState(const QVariantMap& state) { setAnswer(QStringLiteral("getMediaState"), HostAnswer::success(state)); }
    // Answers the calls held by HostAnswer::never with success(value).
    void release(const QVariant& value);

    // Method names in the order the calls arrived, and their arguments.
    QStringList calls;
    QList<QVariant> arguments;

private:
    BinaryMessenger& messenger_;
    QHash<QString, HostAnswer> answers_;
    std::vector<MethodResponse> held_;
};

QVariantMap mediaStateMap(const QString& playbackState, std::optional<bool> muted, std::optional<double> volume,
                          qint64 ts);

}  // namespace plovaxen::testing
