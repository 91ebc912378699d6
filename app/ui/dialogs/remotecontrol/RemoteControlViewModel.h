#pragma once

#include "core/records/Device.h"
#include "core/records/MediaAction.h"
#include "core/records/MediaState.h"
#include "core/records/PairedDevice.h"
#include "core/state/Notifier.h"
#include "core/time/Clock.h"
#include "net/client/NearbyDevicesState.h"
#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"
#include "ui/bridge/RecordListModel.h"
#include "ui/media/MediaFileChoice.h"
#include "ui/navigation/ModelRoute.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plovaxen {

class DeviceNetwork;
class LocalActions;
class Navigator;
class SnackbarNotifier;

// One button of the remote control.
struct MediaButton {
    MediaAction action = MediaAction::playPause;
    QString label;
    QString icon;  // an IconId name
    bool enabled = true;
    bool busy = false;

    bool operator==(const MediaButton&) const = default;
};

// The remote control of one device (RemoteControlDialog.qml, a sheet): its name, and nine media
// buttons whose labels and icons follow the target's playback and mute state, polled every 2 s
// while the sheet is open. A peer is controlled through the remote commands, this machine
// directly; every outcome ends in a toast at the top of the window.
class RemoteControlViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the media tab")

    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    // The buttons are offered for this machine, and for a peer while it is among the nearby
    // devices; otherwise the sheet says the device is offline.
    Q_PROPERTY(bool usable READ usable NOTIFY usableChanged)
    Q_PROPERTY(QString offlineText READ offlineText NOTIFY textsChanged)
    // Rows in MediaAction order, roles: action, label, icon, enabled, busy.
    Q_PROPERTY(QAbstractItemModel* buttons READ buttons CONSTANT)

public:
    static constexpr Millis kPollInterval{2000};
    static constexpr Millis kHoldTime{3000};
    static constexpr std::array<Millis, 3> kRefreshesAfterAction{Millis(300), Millis(700), Millis(1500)};

    // Whom the sheet controls: a paired peer as its card showed it, or this machine (its pseudo
    // entry and the local device record).
    struct Target {
        PairedDevice entry;
        std::optional<Device> device;
        bool isLocal = false;
    };
    struct Parts {
        Notifier<QList<PairedDevice>>& pairedDevices;
        Notifier<NearbyDevicesState>& nearbyDevices;
        DeviceNetwork& network;
        LocalActions& local;
        Navigator& navigator;
        SnackbarNotifier& snackbars;
        Clock& clock;
        // The clipboard's plain text, which may prefill the URL.
        std::function<QString()> clipboardText;
        // Shows the file browser as a page and gives the chosen file; none when left without one.
        std::function<QCoro::Task<std::optional<ChosenMediaFile>>(MediaFileBrowse)> chooseMediaFile;
    };

    RemoteControlViewModel(Target target, Parts parts, QObject* parent = nullptr);
    ~RemoteControlViewModel() override;

    // Opens the remote control of `target` as a sheet that owns its model; polling starts at once.
    static RemoteControlViewModel* open(Target target, Parts parts);

    // The sheet that shows this model: polling runs while it is open.
    void attachRoute(RouteHandle route);

    QString title() const;
    bool usable() const;
    QString offlineText() const;
    QAbstractItemModel* buttons() { return &buttons_; }

    // The button of `action` (a MediaAction value) was pressed.
    Q_INVOKABLE void press(int action);

    // For tests and the view: what is known of the target.
    const std::optional<MediaState>& mediaState() const { return mediaState_; }
    // The paired entry as it stands now (this machine: its pseudo entry).
    PairedDevice currentEntry() const;
    // The peer among the nearby devices (this machine: its record); none while it is offline.
    std::optional<Device> reachableDevice() const;

    // One poll of the target's state; `force` re-probes a peer that is not among the nearby
    // devices.
    QCoro::Task<> refreshMediaState(bool force = false);

Q_SIGNALS:
    void titleChanged();
    void usableChanged();
    void textsChanged();

private:
    using RunStep = std::function<QCoro::Task<bool>()>;

    QCoro::Task<> performMediaAction(MediaAction action);
    QCoro::Task<> openUrlFromDialog();
    QCoro::Task<> openFileFromDialog();
    QCoro::Task<> runDialogAction(RunStep step, QString successText, std::optional<MediaAction> action);
    void applyOptimisticState(MediaAction action);
    QCoro::Task<> reprobeDevice(Device device);
    void startStatePolling();
    void stopStatePolling();
    void refreshLater(Millis delay);
    bool isMounted() const;
    bool permits(MediaAction action) const;
    QString displayNameOf(const PairedDevice& entry) const;
    void showNotPaired(const QString& name);
    void toastTop(const QString& text, bool error);
    void updateButtons();

    Target target_;
    Parts parts_;
    RouteHandle route_;
    std::optional<MediaState> mediaState_;
    std::optional<MonotonicTime> playbackHoldUntil_;
    std::optional<MonotonicTime> muteHoldUntil_;
    bool refreshing_ = false;
    bool reprobing_ = false;
    bool loadingFiles_ = false;
    std::unique_ptr<ClockTimer> pollTimer_;
    std::vector<std::unique_ptr<ClockTimer>> pendingRefreshes_;
    RecordListModel<MediaButton> buttons_;
    GuardedIntent intents_;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
