#pragma once

#include "core/records/Device.h"
#include "core/records/PairedDevice.h"
#include "core/settings/SettingsState.h"
#include "core/state/Notifier.h"
#include "net/client/NearbyDevicesState.h"
#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"
#include "ui/bridge/RecordListModel.h"
#include "ui/dialogs/remotecontrol/RemoteControlViewModel.h"
#include "ui/screens/media/MediaDeviceCards.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace plovaxen {

class DeviceNetwork;
class SettingsNotifier;
class SnackbarNotifier;

// One card as the media tab shows it.
struct MediaCard {
    QString key;       // the device's fingerprint; "this_device" for this machine
    QString title;     // the shown name, with " *" while not paired
    QString model;     // the device's model, else its type's name
    QString address;   // the peer's address; for this machine its own name
    QString icon;      // an IconId name
    bool paired = false;
    bool thisDevice = false;

    bool operator==(const MediaCard&) const = default;
};

// One row of the media tab's type filter: a device type with whether it is hidden, or the
// divider between the peers' types and this machine (`divider`, type -1).
struct DeviceFilterRow {
    int type = -1;     // a DeviceType value
    QString label;
    bool hidden = false;
    QString icon;      // an IconId name
    bool divider = false;

    bool operator==(const DeviceFilterRow&) const = default;
};

// The media tab (MediaPage.qml): the nearby Mac and Windows peers as cards, and this machine,
// split into the cards shown and those hidden by type, by their entry or by the setting that
// hides unpaired devices. A paired card opens the remote control; an unpaired one asks to pair.
class MediaViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home page's media tab")

    Q_PROPERTY(QString instruction READ instruction NOTIFY textsChanged)
    Q_PROPERTY(QString sectionTitle READ sectionTitle NOTIFY textsChanged)
    Q_PROPERTY(QString refreshTooltip READ refreshTooltip NOTIFY textsChanged)
    Q_PROPERTY(QString filterTooltip READ filterTooltip NOTIFY textsChanged)
    Q_PROPERTY(QString helpText READ helpText NOTIFY textsChanged)
    Q_PROPERTY(QString hiddenToggleTooltip READ hiddenToggleTooltip NOTIFY hiddenExpandedChanged)
    // Roles of both: key, name, deviceModel, address, iconName, paired, thisDevice.
    Q_PROPERTY(QAbstractItemModel* visibleCards READ visibleCards CONSTANT)
    Q_PROPERTY(QAbstractItemModel* hiddenCards READ hiddenCards CONSTANT)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    // A scan asked for by pulling the list down is under way: its spinner stays until it ends.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // The skeleton card stands in for the peers while none is shown or a scan runs; this
    // machine's own card does not count.
    Q_PROPERTY(bool placeholderShown READ placeholderShown NOTIFY cardsChanged)
    // Whether it comes and goes with an animation (peers were shown before and still are).
    Q_PROPERTY(bool placeholderAnimated READ placeholderAnimated NOTIFY cardsChanged)
    Q_PROPERTY(int placeholderDuration READ placeholderDuration CONSTANT)
    Q_PROPERTY(QString placeholderTitle READ placeholderTitle CONSTANT)
    Q_PROPERTY(QString placeholderModel READ placeholderModel CONSTANT)
    Q_PROPERTY(QString placeholderAddress READ placeholderAddress CONSTANT)
    Q_PROPERTY(bool hiddenExpanded READ hiddenExpanded NOTIFY hiddenExpandedChanged)
    // Once the hidden section opens, the list scrolls to its end after this delay, this long.
    Q_PROPERTY(int revealDelay READ revealDelay CONSTANT)
    Q_PROPERTY(int revealDuration READ revealDuration CONSTANT)
    // The filter menu's rows (roles: label, type, hidden, icon, divider), updated in place so
    // that the open menu keeps the keyboard's focus while devices come and go.
    Q_PROPERTY(QAbstractItemModel* filterRows READ filterRows CONSTANT)

public:
    static constexpr int kPlaceholderSwitchMs = 350;
    static constexpr int kRevealDelayMs = 200;
    static constexpr int kRevealDurationMs = 700;

    struct Parts {
        Notifier<QList<PairedDevice>>& pairedDevices;
        Notifier<SettingsState>& settings;
        Notifier<Device>& localDevice;
        Notifier<NearbyDevicesState>& nearbyDevices;
        DeviceNetwork& network;
        SnackbarNotifier& snackbars;
        // Hides a shown device type, shows a hidden one (SettingsNotifier::toggleHiddenDeviceType).
        std::function<QCoro::Task<>(DeviceType)> toggleHiddenDeviceType;
        // Opens the remote control of a paired peer or of this machine as a sheet.
        std::function<void(RemoteControlViewModel::Target)> openRemoteControl;
    };

    explicit MediaViewModel(Parts parts, QObject* parent = nullptr);

    QString instruction() const;
    QString sectionTitle() const;
    QString refreshTooltip() const;
    QString filterTooltip() const;
    QString helpText() const;
    QString hiddenToggleTooltip() const;
    QAbstractItemModel* visibleCards() { return &visible_; }
    QAbstractItemModel* hiddenCards() { return &hidden_; }
    bool scanning() const { return parts_.nearbyDevices.state().scanningNow; }
    bool refreshing() const { return refreshing_; }
    bool placeholderShown() const { return visiblePeers_ == 0 || scanning(); }
    bool placeholderAnimated() const { return placeholderAnimated_; }
    static int placeholderDuration() { return kPlaceholderSwitchMs; }
    static QString placeholderTitle();
    static QString placeholderModel();
    static QString placeholderAddress();
    bool hiddenExpanded() const { return hiddenExpanded_; }
    static int revealDelay() { return kRevealDelayMs; }
    static int revealDuration() { return kRevealDurationMs; }
    QAbstractItemModel* filterRows() { return &filterRows_; }
    const std::vector<DeviceFilterRow>& filterRowList() const { return filterRows_.items(); }

    const std::vector<MediaCard>& shownCards() const { return visible_.items(); }
    const std::vector<MediaCard>& hiddenCardList() const { return hidden_.items(); }

    // A forced smart scan (the refresh button).
    Q_INVOKABLE void scan();
    // The list was pulled down: the same scan, with `refreshing` set while it runs; a pull while
    // one runs adds nothing.
    Q_INVOKABLE void pullToRefresh();
    // The card with this key was tapped.
    Q_INVOKABLE void openCard(const QString& key);
    Q_INVOKABLE void toggleHiddenDevices();
    // Shows the type (a DeviceType value) when it is hidden, hides it when it is shown.
    Q_INVOKABLE void toggleDeviceType(int type);

Q_SIGNALS:
    void textsChanged();
    void cardsChanged();
    void scanningChanged();
    void refreshingChanged();
    void hiddenExpandedChanged();

private:
    void rebuild();
    void startScan(bool pulled);
    void setRefreshing(bool on);
    QList<DeviceType> hiddenTypes() const;
    std::vector<DeviceFilterRow> buildFilterRows() const;
    MediaCard cardOf(const MediaDeviceEntry& entry) const;
    MediaCard thisDeviceCard() const;
    std::optional<MediaDeviceEntry> entryByKey(const QString& key) const;

    Parts parts_;
    MediaDeviceCards cards_;
    int visiblePeers_ = 0;
    bool placeholderAnimated_ = false;
    bool refreshing_ = false;
    bool hiddenExpanded_ = false;
    RecordListModel<MediaCard> visible_;
    RecordListModel<MediaCard> hidden_;
    RecordListModel<DeviceFilterRow> filterRows_;
    GuardedIntent intents_;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
