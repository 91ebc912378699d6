#pragma once

#include "core/channel/HostChannelName.h"

#include "backends/HostBackends.h"
#include "channel/MediaStateGatherer.h"
#include "core/channel/BinaryMessenger.h"
#include "core/channel/MethodCallHandler.h"
#include "core/time/Clock.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <map>

namespace plovaxen {

// The host's one method channel. Every call is answered exactly once: at once, or when its
// back-end finishes, or with its shutdown error when the host shuts down first. Method names
// match exactly (case-sensitive); only openFile reads its argument.
//
//   centerWindow                    true, or false without a native window
//   isAppWindowOnTop                bool; not implemented where the desktop cannot tell
//   mediaPlayPause, mediaNext,      true, or error windowsApiError with what failed
//   mediaPrevious, mediaVolumeUp,
//   mediaVolumeDown, mediaMute
//   toggleFullScreen                the same; not implemented where keys cannot be injected
//   getMediaState                   the state map (see MediaStateGatherer), or error
//                                   windowDestroyed when the host shuts down first
//   openFile {"path": string}       bool, or error badArguments without a usable path
//   getNetworkInterfaceAddresses    list of address maps, or null when unreadable
//   anything else                   not implemented
//
// The code "windowsApiError" stays the name of a failed media key because the application knows
// it by that name; on Linux its message names the desktop service that failed.
class HostMethodHandler final : public QObject {
    Q_OBJECT

public:
    static constexpr auto kChannel = kHostChannelName;
    static constexpr auto kActionFailedCode = "windowsApiError";
    static constexpr auto kBadArgumentsCode = "badArguments";
    static constexpr auto kBadArgumentsMessage = "openFile requires a non-empty path";
    static constexpr auto kWindowDestroyedCode = "windowDestroyed";
    static constexpr auto kWindowDestroyedMessage = "Window destroyed before media state was available";
    // Within the application's own wait for the state (2 s): what was read by then reaches it,
    // rather than the application's time-out giving up on all of it.
    static constexpr Millis kMediaStateTimeout{1500};

    // Installs itself on `messenger` under kChannel.
    HostMethodHandler(BinaryMessenger& messenger, QWindow* window, HostBackends backends, Clock& clock);
    ~HostMethodHandler() override;

    // Removes the channel and fails every call still waiting for its back-end. Idempotent.
    void shutdown();

    int pendingCalls() const { return int(pending_.size()); }

private:
    struct Pending {
        MethodResponse response;
        QString shutdownCode;
        QString shutdownMessage;
    };

    void handle(const MethodCall& call, MethodResponse response);
    void centerWindow(MethodResponse response);
    void isAppWindowOnTop(MethodResponse response);
    void runAction(MethodResponse response, QCoro::Task<ActionOutcome> action);
    QCoro::Task<> answerAction(int id, QCoro::Task<ActionOutcome> action);
    void getMediaState(MethodResponse response);
    void openFile(const QVariant& arguments, MethodResponse response);
    void getNetworkInterfaceAddresses(MethodResponse response);

    int park(MethodResponse response, QString shutdownCode, QString shutdownMessage);
    std::optional<MethodResponse> take(int id);

    BinaryMessenger& messenger_;
    QPointer<QWindow> window_;
    HostBackends backends_;
    MediaStateGatherer mediaState_;
    std::map<int, Pending> pending_;
    int nextId_ = 1;
    bool shutDown_ = false;
};

}  // namespace plovaxen
