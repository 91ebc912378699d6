/*
 * Drives a sheet of media buttons for a peer or for this machine. A press is checked against the
 * permissions, then runs as a coroutine that calls either the local actions or the network and
 * ends in runDialogAction(), which sorts failures into toasts and starts early refreshes. Polls
 * and predictions both write mediaState_, from which updateButtons() rebuilds the rows. The model
 * can be deleted during any await, so the coroutines hold a QPointer and test it before they touch
 * members again. Polling needs the route to be attached first.
 */
#include "ui/dialogs/remotecontrol/RemoteControlViewModel.h"

#include "core/channel/ChannelErrors.h"
#include "core/media/MediaControlException.h"
#include "core/media/MediaController.h"
#include "core/media/MediaStateMerge.h"
#include "core/notices/CommandTexts.h"
#include "core/notices/DeviceTypeLabel.h"
#include "i18n/Translations.h"
#include "net/client/PairedDevices.h"
#include "net/client/RemoteCommandErrors.h"
#include "net/protocol/WireMapping.h"
#include "net/server/OpenUrlCheck.h"
#include "ui/devices/DeviceNetwork.h"
#include "ui/media/LocalActions.h"
#include "ui/media/MediaActionPresentation.h"
#include "ui/media/UrlInput.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/theme/icons/IconGlyphs.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QPointer>

namespace plovaxen {

namespace {

// Gives the order of the rows and is also the list press() checks against: an action left out here
// has no button and is refused.
constexpr std::array kAllActions{MediaAction::previous, MediaAction::playPause, MediaAction::next,
                                 MediaAction::volumeDown, MediaAction::mute, MediaAction::volumeUp,
                                 MediaAction::openUrl, MediaAction::openFile, MediaAction::fullScreen};

}  // namespace

RemoteControlViewModel::RemoteControlViewModel(Target target, Parts parts, QObject* parent)
    : QObject(parent),
      target_(std::move(target)),
      parts_(std::move(parts)),
      buttons_([](const MediaButton& button) { return QVariant(int(button.action)); },
               {{"action", [](const MediaButton& b) { return QVariant(int(b.action)); }},
                {"label", [](const MediaButton& b) { return QVariant(b.label); }},
                {"icon", [](const MediaButton& b) { return QVariant(b.icon); }},
                {"enabled", [](const MediaButton& b) { return QVariant(b.enabled); }},
                {"busy", [](const MediaButton& b) { return QVariant(b.busy); }}}),
      intents_(QStringLiteral("RemoteControl"), &parts_.snackbars) {
    // A changed paired list can alter the peer's name, the fingerprint it is looked up by and its
    // permissions, hence all three updates.
    bindings_.listen(parts_.pairedDevices, [this](const auto&, const auto&) {
        Q_EMIT titleChanged();
        Q_EMIT usableChanged();
        updateButtons();
    });
    // No new rows are needed here: their enabled flag comes from the permissions, not from whether
    // the peer is nearby.
    bindings_.onChange(parts_.nearbyDevices, &NearbyDevicesState::devices, this,
                       &RemoteControlViewModel::usableChanged);
    bindings_.onLanguageChange(this, &RemoteControlViewModel::titleChanged);
    bindings_.onLanguageChange(this, &RemoteControlViewModel::textsChanged);
    // The rows hold finished label strings, so they have to be built again in the new language.
    bindings_.onLanguageChange(this, &RemoteControlViewModel::updateButtons);
    updateButtons();
}

RemoteControlViewModel::~RemoteControlViewModel() = default;

RemoteControlViewModel* RemoteControlViewModel::open(Target target, Parts parts) {
    Navigator& navigator = parts.navigator;
    auto* model = new RemoteControlViewModel(std::move(target), std::move(parts));
    ModelRoute route = openModelRoute(navigator, Route::Kind::Sheet, screenView(QStringLiteral("RemoteControlDialog")), model);
    model->attachRoute(route.handle);
    return model;
}

// route_ is stored before polling starts, because startStatePolling() does nothing unless the
// route is open. Polling ends when the route begins to close, not when the model is deleted.
void RemoteControlViewModel::attachRoute(RouteHandle route) {
    route_ = std::move(route);
    if (Route* shown = route_.route())
        connect(shown, &Route::closingChanged, this, &RemoteControlViewModel::stopStatePolling);
    startStatePolling();
}

// Looks the peer up anew on each call, so a rename or changed permissions count at once. When the
// peer is no longer in the list, the entry the sheet was opened with stands in and the title keeps
// a name.
PairedDevice RemoteControlViewModel::currentEntry() const {
    if (target_.isLocal) return target_.entry;
    return findPaired(parts_.pairedDevices.state(), target_.entry.fingerprint).value_or(target_.entry);
}

// Matches by fingerprint and not by address, so a peer whose address has changed is still found,
// and the caller gets the address now in the nearby list.
std::optional<Device> RemoteControlViewModel::reachableDevice() const {
    if (target_.isLocal) return target_.device;
    const QString fingerprint = currentEntry().fingerprint;
    for (const Device& device : parts_.nearbyDevices.state().devices)
        if (sameFingerprint(device.fingerprint, fingerprint)) return device;
    return std::nullopt;
}

QString RemoteControlViewModel::displayNameOf(const PairedDevice& entry) const {
    return target_.isLocal ? deviceTypeLabel(DeviceType::thisDevice) : displayName(entry);
}

QString RemoteControlViewModel::title() const { return displayNameOf(currentEntry()); }

bool RemoteControlViewModel::usable() const { return target_.isLocal || reachableDevice().has_value(); }

QString RemoteControlViewModel::offlineText() const { return currentTranslations().remote().deviceOffline(); }

bool RemoteControlViewModel::permits(MediaAction action) const { return remoteAllows(currentEntry(), action); }

bool RemoteControlViewModel::isMounted() const { return route_.isOpen(); }

void RemoteControlViewModel::updateButtons() {
    std::vector<MediaButton> rows;
    rows.reserve(kAllActions.size());
    for (MediaAction action : kAllActions) {
        rows.push_back(MediaButton{
            .action = action,
            .label = actionLabelFor(action, mediaState_),
            .icon = iconName(actionIconFor(action, mediaState_)),
            .enabled = permits(action),
            .busy = action == MediaAction::openFile && loadingFiles_,
        });
    }
    buttons_.setItems(std::move(rows));
}

void RemoteControlViewModel::toastTop(const QString& text, bool error) {
    parts_.snackbars.showSnackbar(text, SnackbarPosition::top, error ? SnackbarType::error : SnackbarType::info);
}

void RemoteControlViewModel::showNotPaired(const QString& name) {
    // Said whether or not the sheet is still open: it has just closed because of it.
    route_.close();
    toastTop(currentTranslations().pairingStatus().notPaired(name), true);
}

void RemoteControlViewModel::press(int action) {
    const auto pressed = static_cast<MediaAction>(action);
    // QML passes a plain int, so a number that stands for no listed action is dropped here, before
    // it reaches the switch.
    if (std::find(kAllActions.begin(), kAllActions.end(), pressed) == kAllActions.end()) return;
    intents_.run(QStringLiteral("Running ") + routeSegment(pressed), [this, pressed]() -> QCoro::Task<> {
        // This lambda is not a coroutine; it hands back the member's task. The action is passed by
        // value and so lives in that task's own frame.
        switch (pressed) {
        case MediaAction::openUrl: return openUrlFromDialog();
        case MediaAction::openFile: return openFileFromDialog();
        default: return performMediaAction(pressed);
        }
    });
}

QCoro::Task<> RemoteControlViewModel::performMediaAction(MediaAction action) {
    // Asked again although the row shows it, since the permission can change after the button was
    // drawn.
    if (!permits(action)) co_return;
    // Predicted once before the action starts, so that the command and its toast speak of the same
    // outcome even if a poll replaces mediaState_ in between.
    const auto playback = predictedPlayback(action, mediaState_);
    const auto muted = predictedMute(action, mediaState_);
    if (target_.isLocal) {
        LocalActions& local = parts_.local;
        // The step captures the local actions and not this, as the model may go while the action
        // runs. The closure stays alive in runDialogAction()'s step parameter, which a coroutine
        // lambda needs to reach its captures.
        auto running = runDialogAction(
            [&local, action, playback, muted]() -> QCoro::Task<bool> {
                auto work = local.runAction(action, playback, muted);
                co_await std::move(work);
                // A local action counts as carried out unless it throws; the network calls give
                // their own bool instead.
                co_return true;
            },
            mediaActionSuccessText(action, playback, muted), action);
        co_await std::move(running);
        co_return;
    }
    const auto device = reachableDevice();
    // No toast here: usable() is false in this case too, and the sheet already says that the
    // device is offline.
    if (!device) co_return;
    DeviceNetwork& network = parts_.network;
    auto running = runDialogAction(
        [&network, action, device = *device, playback, muted]() {
            return network.sendMediaAction(action, device, playback, muted);
        },
        describeCommand(action, displayNameOf(currentEntry()), std::nullopt, std::nullopt, playback, muted), action);
    co_await std::move(running);
}

QCoro::Task<> RemoteControlViewModel::runDialogAction(RunStep step, QString successText,
                                                      std::optional<MediaAction> action) {
    QPointer self(this);
    // Read before the await: an unpaired peer may have left the list by the time its name is
    // needed for the toast.
    const QString name = displayNameOf(currentEntry());
    bool carriedOut = false;
    std::exception_ptr failure;
    try {
        auto running = step();
        carriedOut = co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    // The toasts go through parts_, which is gone with the model, so nothing below may run without
    // this check.
    if (!self) co_return;
    if (failure) {
        // One toast per failure, whether or not the sheet is still open.
        try {
            // Thrown again to be sorted by type. The handler for std::exception stands last,
            // because placed earlier it would also take the errors derived from it.
            std::rethrow_exception(failure);
        } catch (const UnpairedPeerError&) {
            showNotPaired(name);
        } catch (const UnsupportedMediaOperation&) {
            toastTop(currentTranslations().errors().unsupported(), true);
        } catch (const MissingPluginError&) {
            toastTop(currentTranslations().errors().unsupported(), true);
        } catch (const MediaControlException& error) {
            if (error.code() == QLatin1String(MediaControlException::kAccessibilityNotPermittedCode)) {
                // Unlike the toasts around it, this step is left out once the sheet has closed.
                if (isMounted()) handleAccessibilityNotPermitted();
            } else {
                toastTop(error.message(), true);
            }
        } catch (const RemoteCommandError& error) {
            toastTop(error.message(), true);
        } catch (const std::exception& error) {
            toastTop(errorText(error), true);
        }
        co_return;
    }
    // A step that gives false without throwing ends quietly, with no predicted state, no refreshes
    // and no success toast.
    if (!carriedOut) co_return;
    // Opening a URL or a file passes no action, so it predicts nothing, but the refreshes below
    // still follow.
    if (action) applyOptimisticState(*action);
    for (Millis delay : kRefreshesAfterAction) refreshLater(delay);
    toastTop(successText, false);
}

// Shows the expected result before a poll confirms it. Without a first polled state there is
// nothing to build on, and an action that predicts neither playback nor mute changes nothing.
void RemoteControlViewModel::applyOptimisticState(MediaAction action) {
    if (!mediaState_) return;
    // An action done at 10.0 s is held until 13.0 s, past its refreshes at 10.3, 10.7 and 11.5 s.
    // The hold uses monotonic time, so a change of the wall clock cannot stretch or cut it.
    const MonotonicTime holdUntil = parts_.clock.now() + kHoldTime;
    MediaState next = *mediaState_;
    next.ts = parts_.clock.wallNow().toMSecsSinceEpoch();
    if (const auto playback = predictedPlayback(action, mediaState_)) {
        playbackHoldUntil_ = holdUntil;
        next.playbackState = *playback == MediaHistoryPlaybackState::paused ? MediaPlaybackState::paused
                                                                              : MediaPlaybackState::playing;
    } else if (const auto muted = predictedMute(action, mediaState_)) {
        muteHoldUntil_ = holdUntil;
        next.systemMuted = *muted;
    } else {
        return;
    }
    if (!isMounted()) return;
    mediaState_ = next;
    updateButtons();
}

// Timers that have fired stay in the list until the next call sweeps them out, so it does not grow
// by three with every action.
void RemoteControlViewModel::refreshLater(Millis delay) {
    // Timers of a model that is gone never fire: each goes with the model.
    std::erase_if(pendingRefreshes_, [](const auto& timer) { return !timer->isActive(); });
    pendingRefreshes_.push_back(parts_.clock.callAfter(delay, [this] {
        if (isMounted()) refreshMediaState();
    }));
}

void RemoteControlViewModel::startStatePolling() {
    // pollTimer_ stays set after stopStatePolling(), so polling starts at most once for a model.
    if (pollTimer_ || !isMounted()) return;
    // Polls at once instead of leaving the buttons without a state for the first 2 s. The task is
    // not awaited; it handles its own errors.
    refreshMediaState(true);
    pollTimer_ = parts_.clock.createTimer();
    pollTimer_->setCallback([this] { refreshMediaState(); });
    pollTimer_->start(kPollInterval, true);
}

// A poll already under way is not cancelled; refreshMediaState() drops its result when it finds
// the sheet closed.
void RemoteControlViewModel::stopStatePolling() {
    if (pollTimer_) pollTimer_->stop();
    pendingRefreshes_.clear();
}

QCoro::Task<> RemoteControlViewModel::refreshMediaState(bool force) {
    // Overlapping polls are skipped, not queued: a refresh due at 300 ms is lost if a slower poll
    // is still waiting for its answer.
    if (refreshing_) co_return;
    refreshing_ = true;
    QPointer self(this);
    std::optional<MediaState> polled;
    try {
        if (target_.isLocal) {
            auto reading = parts_.local.readMediaState();
            polled = co_await std::move(reading);
        } else if (const auto device = reachableDevice()) {
            auto fetching = parts_.network.fetchPeerMediaState(*device);
            const PeerMediaStateResult result = co_await std::move(fetching);
            // Guards parts_ after the await. A peer that answered is put into the nearby list
            // again; one that did not is probed, and removed from the list if it stays silent.
            if (self) {
                if (result.reachable) {
                    parts_.network.upsertNearby(*device);
                } else {
                    auto reprobing = reprobeDevice(*device);
                    co_await std::move(reprobing);
                }
            }
            polled = result.state;
        } else if (force) {
            // Asks at the address in the paired entry and does not wait. This poll ends without a
            // state, but a peer that answers joins the nearby list, where a later poll can find
            // it.
            reprobeDevice(deviceFromPairedEntry(currentEntry(), currentEntry().ip));
        }
    } catch (const std::exception&) {
        // A poll that fails changes nothing; the next one tries again.
    }
    if (!self) co_return;
    // Reached after success and failure alike. A return between setting the flag and this line,
    // with the model still alive, would block every later poll.
    refreshing_ = false;
    // Without a new reading the last known state stays, so the labels do not jump back.
    if (!polled || !isMounted()) co_return;
    // The hold times go along so that a reading taken too early can be told from one that may
    // replace the prediction.
    mediaState_ = mergePolledMediaState(mediaState_, *polled, playbackHoldUntil_, muteHoldUntil_, parts_.clock);
    updateButtons();
}

QCoro::Task<> RemoteControlViewModel::reprobeDevice(Device device) {
    if (reprobing_) co_return;
    reprobing_ = true;
    QPointer self(this);
    // Taken before the await, because the outcome is reported below even when the model, and
    // parts_ with it, is gone.
    DeviceNetwork& network = parts_.network;
    std::optional<Device> answer;
    try {
        auto asking = network.requestDevice(device.ip, device.port, device.fingerprint);
        answer = co_await std::move(asking);
    } catch (const std::exception&) {
    }
    // The list is the application's: it hears the outcome even when the sheet has gone.
    if (answer)
        network.upsertNearby(*answer);
    else
        network.removeNearby(device.ip);
    if (self) reprobing_ = false;
}

QCoro::Task<> RemoteControlViewModel::openUrlFromDialog() {
    if (!permits(MediaAction::openUrl)) co_return;
    QPointer self(this);
    const QString clipboard = parts_.clipboardText ? parts_.clipboardText() : QString();
    if (!isMounted()) co_return;
    TextInputRequest request{
        .title = mediaActionLabel(MediaAction::openUrl),
        .initialText = urlPrefill(clipboard).value_or(QString()),
        .hint = QStringLiteral("https://"),
    };
    auto asking = askText(parts_.navigator, std::move(request), this);
    const std::optional<QString> typed = co_await std::move(asking);
    // Ends without a toast when the dialog gave no text or the sheet closed meanwhile; an empty
    // text is a different case, handled below.
    if (!self || !isMounted() || !typed) co_return;

    const QString normalized = normalizeUrl(*typed);
    const auto& texts = currentTranslations().urlInput();
    if (normalized.isEmpty()) {
        toastTop(texts.enterUrl(), true);
        co_return;
    }
    const std::optional<QUrl> parsed = parseOpenUrl(normalized);
    if (!parsed) {
        toastTop(texts.enterValidUrl(), true);
        co_return;
    }
    // Looked up after the dialog, since the peer can go offline or withdraw the permission while
    // the user types.
    const auto device = reachableDevice();
    if (!permits(MediaAction::openUrl) || !device) co_return;
    const QString url = parsed->toString();
    if (target_.isLocal) {
        LocalActions& local = parts_.local;
        auto running = runDialogAction(
            [&local, url]() -> QCoro::Task<bool> {
                auto work = local.openUrl(url);
                co_await std::move(work);
                co_return true;
            },
            mediaActionSuccessText(MediaAction::openUrl, std::nullopt, std::nullopt, url), std::nullopt);
        co_await std::move(running);
        co_return;
    }
    DeviceNetwork& network = parts_.network;
    auto running = runDialogAction([&network, device = *device, url]() { return network.sendOpenUrl(device, url); },
                             describeCommand(MediaAction::openUrl, displayNameOf(currentEntry()), std::nullopt, url),
                             std::nullopt);
    co_await std::move(running);
}

QCoro::Task<> RemoteControlViewModel::openFileFromDialog() {
    const auto device = reachableDevice();
    // loadingFiles_ also keeps a second press from starting another listing while the first one is
    // loading.
    if (loadingFiles_ || !permits(MediaAction::openFile) || !device) co_return;
    QPointer self(this);
    const QString name = displayNameOf(currentEntry());
    loadingFiles_ = true;
    updateButtons();

    RemoteMediaFileList listing;
    std::exception_ptr failure;
    try {
        if (target_.isLocal) {
            auto listingLocal = parts_.local.listFiles();
            const MediaFileList files = co_await std::move(listingLocal);
            // Brought into the form a peer's listing has, so that one path below serves both.
            listing.files = toMediaFileListDto(files).files;
            listing.truncated = files.truncated;
        } else {
            auto fetching = parts_.network.fetchMediaFiles(*device);
            listing = co_await std::move(fetching);
        }
    } catch (...) {
        // Kept for later so that the busy mark is cleared after a failure as well.
        failure = std::current_exception();
    }
    if (!self) co_return;
    loadingFiles_ = false;
    updateButtons();
    if (!isMounted()) co_return;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const UnpairedPeerError&) {
            showNotPaired(name);
        } catch (const RemoteCommandError& error) {
            toastTop(error.message(), true);
        } catch (const std::exception& error) {
            toastTop(errorText(error), true);
        }
        co_return;
    }
    // An empty listing is told as information, not as an error, and the file browser is not
    // opened.
    if (listing.files.empty()) {
        toastTop(currentTranslations().files().noMediaFiles(), false);
        co_return;
    }

    auto choosing = parts_.chooseMediaFile(MediaFileBrowse{
        .deviceName = target_.isLocal ? std::nullopt : std::optional<QString>(name),
        .files = std::move(listing.files),
        .truncated = listing.truncated,
    });
    const std::optional<ChosenMediaFile> chosen = co_await std::move(choosing);
    if (!self || !chosen || !isMounted() || !permits(MediaAction::openFile)) co_return;
    const ChosenMediaFile file = *chosen;
    // Fetched again and not reused from the start: browsing can take long, and the peer may have a
    // new address or be gone.
    const auto target = reachableDevice();
    if (!target) co_return;
    if (target_.isLocal) {
        LocalActions& local = parts_.local;
        auto running = runDialogAction(
            [&local, file]() -> QCoro::Task<bool> {
                auto work = local.openFile(file.id, file.name);
                co_await std::move(work);
                co_return true;
            },
            mediaActionSuccessText(MediaAction::openFile, std::nullopt, std::nullopt, std::nullopt, file.name),
            std::nullopt);
        co_await std::move(running);
        co_return;
    }
    DeviceNetwork& network = parts_.network;
    auto running = runDialogAction(
        [&network, device = *target, file]() { return network.sendOpenFile(file.id, file.name, device); },
        describeCommand(MediaAction::openFile, name, file.name), std::nullopt);
    co_await std::move(running);
}

}  // namespace plovaxen
