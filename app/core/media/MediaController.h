#pragma once

#include "core/channel/HostChannelName.h"

#include "core/channel/BinaryMessenger.h"
#include "core/channel/ChannelErrors.h"
#include "core/media/MediaControlException.h"
#include "core/records/MediaAction.h"
#include "core/records/MediaState.h"
#include "core/time/Clock.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace plovaxen {

// The method channel on which the host program offers what only native code can do.

// The application's only road to the machine's media functions: media keys, volume, full
// screen and the playback state, all asked of the host over its method channel.
//
// Failures reach the caller as
// - MediaControlException: the host reported a failure or did not answer success;
// - UnsupportedMediaOperation: the action has no host method (open-url, open-file);
// - MissingPluginError: the host has no handler for the method (unchanged from the channel);
// - MessageCodecError or RecordDecodeError: the reply was not what the method promises.
//
// The controller keeps no state and may be destroyed while its calls are in flight; the
// messenger and the clock must outlive them. Calls are neither queued nor serialised.
class MediaController {
public:
    // One hung player must not hold up every command that reads the state first.
    static constexpr Millis kMediaStateTimeout{2000};

    MediaController(BinaryMessenger& messenger, Clock& clock);

    // Runs the host method of a native action; throws UnsupportedMediaOperation for open-url and
    // open-file without calling the host.
    QCoro::Task<> performNativeAction(MediaAction action) const;

    // The host's media state. A host error becomes MediaControlException ("getMediaState failed"
    // when the host gave no message); a reply that is not a map fails with RecordDecodeError
    // "Media state must be a JSON object". Without an answer within kMediaStateTimeout the state
    // reads as unknown playback, no volume or mute, taken now.
    QCoro::Task<MediaState> readMediaState() const;

private:
    BinaryMessenger& messenger_;
    Clock& clock_;
};

// The host method of a native action ("mediaPlayPause"); nothing for open-url and open-file.
std::optional<QString> nativeMediaMethod(MediaAction action);

// Invokes a host media method without arguments and waits for its answer however long it takes.
// Only the reply true is success: any other value throws MediaControlException
// "nativeMediaFailed" with "<method> failed"; a host error throws it with the host's code and
// message (or "<method> failed" when the host gave none).
QCoro::Task<> invokeHostMediaMethod(BinaryMessenger& messenger, QString method);

inline constexpr Millis kOpenFileTimeout{5000};

// Asks the host to open `path` with the desktop's default application. True only when the host
// answered true within kOpenFileTimeout; a host error, any other reply or no answer in time give
// false. A host without the handler throws MissingPluginError.
QCoro::Task<bool> openFileOnHost(BinaryMessenger& messenger, Clock& clock, QString path);

// Opens an http or https URL in the user's default browser, outside the application, and gives
// the launcher's answer. Any other URL (file:, javascript:, a custom scheme, no host) is refused
// with false and never handed to the desktop. The launcher only starts the browser and returns,
// so there is nothing to wait for.
bool openUrlExternally(const QUrl& url);

// The follow-up for MediaControlException::kAccessibilityNotPermittedCode. Linux grants key
// injection without a per-application permission, so there is no settings page to lead the user
// to and this does nothing.
void handleAccessibilityNotPermitted();

}  // namespace plovaxen
