#pragma once

#include "core/channel/BinaryMessenger.h"
#include "core/channel/ChannelErrors.h"
#include "core/channel/MethodCodec.h"

#include <QCoro/QCoroTask>

namespace plovaxen {

// The application's end of a named method channel. Calls are encoded with the standard codec,
// sent through the messenger, and answered whenever the other side replies (there is no
// time-out here; callers that need one add it). The channel keeps nothing per call, so it may
// be destroyed while calls are in flight; the messenger must live until they are answered.
class MethodChannel {
public:
    MethodChannel(BinaryMessenger& messenger, QString name);

    const QString& name() const { return name_; }

    // The reply as it came: success, error or not implemented. Throws MessageCodecError when
    // the arguments cannot be encoded or the reply is malformed.
    QCoro::Task<MethodResult> invokeMethod(QString method, QVariant arguments = {}) const;

    // The success value; throws PlatformChannelError for an error reply, MissingPluginError
    // when nobody implements the method, MessageCodecError as above.
    QCoro::Task<QVariant> call(QString method, QVariant arguments = {}) const;

private:
    BinaryMessenger& messenger_;
    QString name_;
};

}  // namespace plovaxen
