#include "FakeHost.h"

#include "core/channel/HostChannelName.h"

namespace plovaxen::testing {

FakeHost::FakeHost(BinaryMessenger& messenger) : messenger_(messenger) {
    setMediaState(mediaStateMap(QStringLiteral("playing"), false, 0.5, 1'000));
    setMethodCallHandler(messenger_, QString::fromLatin1(kHostChannelName),
                         [this](const MethodCall& call, MethodResponse response) {
                             calls.append(call.method);
                             arguments.append(call.arguments);
                             const HostAnswer answer = answers_.value(call.method, HostAnswer::success(true));
                             switch (answer.kind) {
                             case HostAnswer::Kind::Success: response.success(answer.value); break;
                             case HostAnswer::Kind::Error: response.error(answer.code, answer.message); break;
                             case HostAnswer::Kind::NotImplemented: response.notImplemented(); break;
                             case HostAnswer::Kind::Never: held_.push_back(std::move(response)); break;
                             }
                         });
}

FakeHost::~FakeHost() {
    setMethodCallHandler(messenger_, QString::fromLatin1(kHostChannelName), {});
    for (auto& response : held_) response.notImplemented();
}

void FakeHost::release(const QVariant& value) {
    for (auto& response : std::exchange(held_, {})) response.success(value);
}

QVariantMap mediaStateMap(const QString& playbackState, std::optional<bool> muted, std::optional<double> volume,
                          qint64 ts) {
    QVariantMap state{{QStringLiteral("playbackState"), playbackState}, {QStringLiteral("ts"), ts}};
    if (muted) state.insert(QStringLiteral("systemMuted"), *muted);
    if (volume) state.insert(QStringLiteral("systemVolume"), *volume);
    return state;
}

}  // namespace plovaxen::testing
