/*
 * Publishes each notice as the notifier's new state in place of the previous one; notices about
 * incoming commands are worded first and then take the same path.
 */
#include "core/notices/CommandNoticeNotifier.h"

#include "core/notices/CommandTexts.h"
#include "core/records/PairedDevice.h"

namespace plovaxen {

void CommandNoticeNotifier::show(bool isError, const QString& message, std::optional<QString> code) {
    // Two equal messages in a row still carry different numbers: 1, then 2.
    ++counter_;
    setState(CommandNotice{counter_, message, isError, std::move(code)});
}

void CommandNoticeNotifier::notifyIncoming(const PairedDevice& sender, MediaAction action,
                                           std::optional<MediaHistoryPlaybackState> playbackState,
                                           std::optional<bool> systemMuted) {
    show(false, incomingCommandText(action, displayName(sender), playbackState, systemMuted));
}

}  // namespace plovaxen
