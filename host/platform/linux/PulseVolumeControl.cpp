/*
 * Turns PulseAudio's callback-driven requests into coroutines that read and change the default
 * output. A command or reading first awaits a ready context, then looks up the sink, and a command
 * then sends its changes. For each request a heap-allocated Request travels through the library as
 * userdata: the data callback fills its reply, and the state callback posts that reply to the
 * waiting coroutine and deletes it. Callers that arrive while a connection is being made share
 * that attempt through connectionWaiters_. The object may be destroyed while a coroutine is
 * suspended, so members are touched after a wait only once that has been ruled out.
 */
#include "platform/linux/PulseVolumeControl.h"

#include "core/channel/Completion.h"

#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>

#include <QCoreApplication>
#include <QPointer>

namespace plovaxen {
namespace {

// A name the server itself resolves, so each lookup follows the default output of that moment.
constexpr auto kDefaultSink = "@DEFAULT_SINK@";

QString pulseFailure(const QString& why) { return QStringLiteral("PulseAudio failed: ") + why; }

const QString kConnectionLost = QStringLiteral("the connection to the sound server was lost");

QString contextError(pa_context* context) { return QString::fromUtf8(pa_strerror(pa_context_errno(context))); }

// Hands a result to a waiting coroutine on a later turn of the loop, never from inside the
// library's own dispatch (where the coroutine might free what the library is still using).
template <typename Resolve, typename Value>
void resolveLater(Resolve resolve, Value value) {
    // The resolver and the value are moved into the queued call, so the caller may delete their
    // former owner right away.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [resolve = std::move(resolve), value = std::move(value)] { resolve(value); },
        Qt::QueuedConnection);
}

// One request in flight; it lives until the library reports the request done or cancelled.
struct Request {
    // Moved out when the reply is posted, which happens once per request.
    std::function<void(PulseVolumeControl::Reply)> resolve;
    PulseVolumeControl::Reply reply;
    bool finished = false;  // the reply is complete (success or error)
};

// The end of a Request's life: the sink or success callback has already had its turn when the
// operation leaves the running state, so nothing uses the object after the delete.
void onRequestState(pa_operation* operation, void* userdata) {
    auto* request = static_cast<Request*>(userdata);
    const pa_operation_state_t state = pa_operation_get_state(operation);
    if (state == PA_OPERATION_RUNNING) return;
    // A cancelled operation whose answer had already arrived keeps that answer.
    if (state == PA_OPERATION_CANCELLED && !request->finished)
        request->reply.error = kConnectionLost;
    resolveLater(std::move(request->resolve), std::move(request->reply));
    delete request;
}

// Called once with the sink and once more at the end of the list with no info, or with a negative
// eol on failure.
void onSinkInfo(pa_context* context, const pa_sink_info* info, int eol, void* userdata) {
    auto* request = static_cast<Request*>(userdata);
    if (eol < 0) {
        request->reply.error = QStringLiteral("cannot read the default output (%1)").arg(contextError(context));
        request->finished = true;
    } else if (info) {
        // The name is copied because the library's structure is valid only during this callback.
        request->reply.sink = PulseVolumeControl::Sink{QByteArray(info->name), info->volume, info->mute != 0};
    } else {
        // The list ended without a sink, so the empty result becomes an error text.
        if (!request->reply.sink) request->reply.error = QStringLiteral("there is no default output");
        request->finished = true;
    }
}

void onSuccess(pa_context* context, int success, void* userdata) {
    auto* request = static_cast<Request*>(userdata);
    if (!success) request->reply.error = contextError(context);
    request->finished = true;
}

// Starts watching `operation` for `request`; a request the library refused at once is answered
// with the context's error.
void watch(pa_context* context, pa_operation* operation, Request* request) {
    if (!operation) {
        request->reply.error = contextError(context);
        resolveLater(std::move(request->resolve), std::move(request->reply));
        delete request;
        return;
    }
    // The callback is attached before our reference is dropped. The library keeps its own
    // reference while the operation runs, and the answer can arrive only through a later turn of
    // the main loop.
    pa_operation_set_state_callback(operation, onRequestState, request);
    pa_operation_unref(operation);
}

}  // namespace

PulseVolumeControl::PulseVolumeControl(QObject* parent) : QObject(parent) {}

// Disconnecting cancels the requests in flight, which posts their error replies. All contexts must
// be gone before mainloop_ is destroyed, and that happens after this body.
PulseVolumeControl::~PulseVolumeControl() {
    dropContext();
    freeRetiredContexts();
    resolveConnectionWaiters(QStringLiteral("the volume control was shut down"));
}

pa_cvolume PulseVolumeControl::steppedVolume(const pa_cvolume& volume, bool up) {
    pa_cvolume stepped = volume;
    if (up) {
        // The clamping call would pull a louder volume down to 100 %, hence the test. With
        // PA_VOLUME_NORM at 65536 a step is 3276: a loudest channel of 64000 goes up to 65536
        // rather than 67276, while 80000 is left alone.
        if (pa_cvolume_max(&volume) < PA_VOLUME_NORM) pa_cvolume_inc_clamp(&stepped, kStep, PA_VOLUME_NORM);
    } else {
        // Stops at zero: a loudest channel of 2000 goes to 0.
        pa_cvolume_dec(&stepped, kStep);
    }
    return stepped;
}

void PulseVolumeControl::onContextState(pa_context* context, void* userdata) {
    auto* self = static_cast<PulseVolumeControl*>(userdata);
    // Ignores a context that is no longer the current one.
    if (context != self->context_) return;
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        // An empty text tells the waiters that the connection is ready.
        self->resolveConnectionWaiters({});
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: {
        // Read first, while the context still carries the reason.
        const QString error = contextError(context);
        // Not freed inside its own callback; the next request connects afresh.
        self->context_ = nullptr;
        pa_context_set_state_callback(context, nullptr, nullptr);
        self->retired_.push_back(context);
        // A queued call to this object is dropped by Qt if the object is destroyed first; the
        // destructor frees the list itself.
        QMetaObject::invokeMethod(self, &PulseVolumeControl::freeRetiredContexts, Qt::QueuedConnection);
        self->resolveConnectionWaiters(error);
        break;
    }
    default:
        break;
    }
}

// The state callback is removed before disconnecting, since the disconnect changes the state and
// would otherwise call onContextState() in the middle of the teardown.
void PulseVolumeControl::dropContext() {
    if (!context_) return;
    pa_context* context = std::exchange(context_, nullptr);
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
}

void PulseVolumeControl::freeRetiredContexts() {
    // The list is emptied before the loop, so when both the queued call and the destructor come
    // here, each context is released once.
    for (pa_context* context : std::exchange(retired_, {})) {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
}

void PulseVolumeControl::resolveConnectionWaiters(const QString& error) {
    // Takes the whole list out first, so a waiter that registers later belongs to the next
    // attempt.
    for (auto& waiter : std::exchange(connectionWaiters_, {})) resolveLater(std::move(waiter), error);
}

// Returns at once when the context is ready. If one exists but is still connecting, the caller
// just joins the waiters; otherwise it starts the attempt.
QCoro::Task<QString> PulseVolumeControl::connectContext() {
    if (context_ && pa_context_get_state(context_) == PA_CONTEXT_READY) co_return QString();
    Completion<QString> connected;
    // Registered before connecting, so that a failure reported during the calls below reaches this
    // caller too.
    connectionWaiters_.push_back(connected.resolver());
    if (!context_) {
        context_ = pa_context_new(mainloop_.api(), "Plovaxen");
        if (!context_) {
            resolveConnectionWaiters(QStringLiteral("cannot create a sound server connection"));
        } else {
            pa_context_set_state_callback(context_, &PulseVolumeControl::onContextState, this);
            if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
                // Must be read before dropContext() releases the context.
                const QString error = contextError(context_);
                dropContext();
                resolveConnectionWaiters(error);
            }
        }
    }
    co_return co_await connected;
}

QCoro::Task<PulseVolumeControl::Reply> PulseVolumeControl::defaultSink() {
    Completion<Reply> done;
    auto* request = new Request{done.resolver()};
    watch(context_, pa_context_get_sink_info_by_name(context_, kDefaultSink, onSinkInfo, request), request);
    co_return co_await done;
}

QCoro::Task<PulseVolumeControl::Reply> PulseVolumeControl::setVolume(const Sink& sink, const pa_cvolume& volume) {
    Completion<Reply> done;
    auto* request = new Request{done.resolver()};
    // Uses the name from the lookup rather than the default alias, so the change goes to the sink
    // whose volume was read even if the default has switched since.
    watch(context_, pa_context_set_sink_volume_by_name(context_, sink.name.constData(), &volume, onSuccess, request),
          request);
    co_return co_await done;
}

QCoro::Task<PulseVolumeControl::Reply> PulseVolumeControl::setMute(const Sink& sink, bool muted) {
    Completion<Reply> done;
    auto* request = new Request{done.resolver()};
    watch(context_, pa_context_set_sink_mute_by_name(context_, sink.name.constData(), muted, onSuccess, request),
          request);
    co_return co_await done;
}

QCoro::Task<ActionOutcome> PulseVolumeControl::apply(VolumeCommand command) {
    // Becomes null when the object is destroyed during a wait; it is tested before members are
    // used again.
    const QPointer<PulseVolumeControl> self(this);
    const QString connectError = co_await connectContext();
    if (!self) co_return ActionOutcome::failed(pulseFailure(QStringLiteral("the volume control was shut down")));
    if (!connectError.isEmpty()) co_return ActionOutcome::failed(pulseFailure(connectError));
    // The waiter resumes a loop turn after the connection became ready, and the context may have
    // failed in between.
    if (!context_) co_return ActionOutcome::failed(pulseFailure(kConnectionLost));

    const Reply sinkReply = co_await defaultSink();
    if (!self || !context_) co_return ActionOutcome::failed(pulseFailure(kConnectionLost));
    if (!sinkReply.error.isEmpty()) co_return ActionOutcome::failed(pulseFailure(sinkReply.error));
    const Sink& sink = *sinkReply.sink;

    if (command == VolumeCommand::ToggleMute) {
        // Inverts the state just read from the server, not one remembered from an earlier command.
        const Reply reply = co_await setMute(sink, !sink.muted);
        co_return reply.error.isEmpty() ? ActionOutcome::done() : ActionOutcome::failed(pulseFailure(reply.error));
    }
    const Reply volumeReply = co_await setVolume(sink, steppedVolume(sink.volume, command == VolumeCommand::Up));
    if (!volumeReply.error.isEmpty()) co_return ActionOutcome::failed(pulseFailure(volumeReply.error));
    // Refers to the state read before the volume change. Unmuting comes second, so the output
    // becomes audible at its new volume.
    if (sink.muted) {
        if (!self || !context_)
            co_return ActionOutcome::failed(pulseFailure(kConnectionLost));
        const Reply unmuteReply = co_await setMute(sink, false);
        if (!unmuteReply.error.isEmpty()) co_return ActionOutcome::failed(pulseFailure(unmuteReply.error));
    }
    co_return ActionOutcome::done();
}

QCoro::Task<std::optional<VolumeReading>> PulseVolumeControl::read() {
    const QPointer<PulseVolumeControl> self(this);
    const QString connectError = co_await connectContext();
    if (!self || !connectError.isEmpty() || !context_) co_return std::nullopt;
    const Reply reply = co_await defaultSink();
    if (!reply.sink) co_return std::nullopt;
    // The loudest channel stands for the whole sink: 32768 of 65536 reads as 0.5, and 98304 would
    // be 1.5 but is reported as 1.0.
    const double volume = double(pa_cvolume_max(&reply.sink->volume)) / double(PA_VOLUME_NORM);
    co_return VolumeReading{std::min(volume, 1.0), reply.sink->muted};
}

}  // namespace plovaxen
