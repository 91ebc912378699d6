#pragma once

#include "core/records/PairedDevice.h"
#include "core/time/Clock.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <coroutine>
#include <functional>
#include <optional>
#include <vector>

namespace plovaxen {

// What was decided about one pairing request.
struct PairingAnswer {
    bool approved = false;
    // The requester's entry as the user left it in the prompt. An approval takes over its local
    // rights, hidden flag and edited name; none keeps the entry the server built.
    std::optional<PairedDevice> entry;

    bool operator==(const PairingAnswer&) const = default;
};

// The answer channel of one pairing request: it takes one answer and then closes. Every request
// has a channel of its own, so an answer given to one request can never reach another one.
// Waiters resume on a later turn of the event loop, never inside answer() or close().
class PairingAnswerChannel final : public QObject {
    Q_OBJECT

public:
    // Keeps an approval before the channel takes it (the server stores the requester; `keep`
    // throws when it cannot), and takes it back when the request ended while it was being kept.
    struct ApprovalKeeper {
        std::function<QCoro::Task<>(const PairingAnswer& approval)> keep;
        std::function<QCoro::Task<>()> takeBack;
    };

    PairingAnswerChannel() = default;
    ~PairingAnswerChannel() override;

    // Takes the first answer and closes the channel; false (and nothing changes) once closed or
    // while an approval is being kept. An approval is kept first and taken only once the keeper is
    // done: when keeping throws, the error reaches the caller and the channel stays open for
    // another answer; when the request ended meanwhile (the requester left, the window ran out,
    // the server stopped), what was kept is taken back and the answer is false, so no approval
    // stands that the requester never learns of. A decline completes at once. The caller holds
    // the channel alive until the answer completes.
    QCoro::Task<bool> answer(PairingAnswer answer);
    // answer() with a decline, for callers that cannot wait.
    bool decline();
    // Ends the channel without an answer (time-out, the server stopped). Closing twice is harmless.
    void close();
    // Ends the channel without an answer because the requester went away (its connection closed):
    // nobody would read a reply, so nothing may be kept.
    void withdraw();
    void setApprovalKeeper(ApprovalKeeper keeper) { keeper_ = std::move(keeper); }

    bool isClosed() const { return closed_; }
    bool isWithdrawn() const { return withdrawn_; }
    const std::optional<PairingAnswer>& received() const { return answer_; }

    // The answer, waiting at most `window` for it; none when the channel closed or the window
    // ran out without one. The channel is closed when this returns.
    QCoro::Task<std::optional<PairingAnswer>> waitForAnswer(Clock& clock, Millis window);

Q_SIGNALS:
    // The request is over: answered, timed out or dropped. A prompt still showing it can close.
    void closed();

private:
    class ClosedAwaiter;

    std::optional<PairingAnswer> answer_;
    ApprovalKeeper keeper_;
    bool closed_ = false;
    bool withdrawn_ = false;
    bool keeping_ = false;
    std::vector<std::coroutine_handle<>> waiters_;
};

}  // namespace plovaxen
