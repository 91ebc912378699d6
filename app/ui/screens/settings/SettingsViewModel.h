#pragma once

#include "core/records/MediaHistoryEntry.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/ChunkedList.h"
#include "net/server/ServerState.h"
#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"
#include "ui/devices/RestartServerWithSettings.h"

#include <QColor>
#include <QObject>
#include <QWindow>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace plovaxen {

class Navigator;
class SnackbarNotifier;

// What the settings page reads and drives. The notifiers, the navigator and what the steps
// drive outlive it.
struct SettingsPageParts {
    SettingsNotifier& settings;
    Notifier<std::optional<ServerState>>& server;
    Notifier<ChunkedList<MediaHistoryEntry>>& history;
    Navigator& navigator;
    SnackbarNotifier& snackbars;
    // What follows a new device name or port.
    ServerRestartSteps restartSteps;
    // The desktop's accent colour, when it offers one.
    std::optional<QColor> desktopAccent;
    // Media folders, autostart and running in the background exist on desktops only.
    bool isDesktop = true;

    // The host's file manager shows the folder; its outcome is not shown.
    std::function<void(const QString& path)> openFolder;
    // The folder picker, titled `title`, over the window `parent`; none when cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QWindow* parent, QString title)> pickFolder;
    // Brings the login entry in line; false when that failed.
    std::function<bool(bool on)> applyAutostart;
    // Asks, then clears the whole history.
    std::function<QCoro::Task<>()> clearHistory;
    // Pushes the network log and information page.
    std::function<void()> openNetworkLog;
    // Pushes the welcome pages again; their end only closes them.
    std::function<void()> showWelcome;
    // Opens the dialogs of the network, the accent colour and the language; each takes the page
    // as the owner whose end closes it. The network dialog's result is the saved port.
    std::function<QCoro::Task<std::optional<int>>(QObject* owner)> editNetworkSettings;
    std::function<void(QObject* owner)> editColors;
    std::function<void(QObject* owner)> editLanguage;
};

// The settings page: every setting of this machine, each stored the moment it changes. A setter
// that cannot write shows an error toast; the shown value then stays the stored one.
class SettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings wiring")

    // Embedded as the home page's tab (false) or pushed as a page of its own (true).
    Q_PROPERTY(bool standalone READ standalone CONSTANT)
    Q_PROPERTY(bool isDesktop READ isDesktop CONSTANT)

    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString mediaHeading READ mediaHeading NOTIFY textsChanged)
    Q_PROPERTY(QString mediaNote READ mediaNote NOTIFY textsChanged)
    Q_PROPERTY(QString noFoldersText READ noFoldersText NOTIFY textsChanged)
    Q_PROPERTY(QString addFolderText READ addFolderText NOTIFY textsChanged)
    Q_PROPERTY(QString removeFolderText READ removeFolderText NOTIFY textsChanged)
    Q_PROPERTY(QString extensionsTitle READ extensionsTitle NOTIFY textsChanged)
    Q_PROPERTY(QString historyHeading READ historyHeading NOTIFY textsChanged)
    Q_PROPERTY(QString saveHistoryText READ saveHistoryText NOTIFY textsChanged)
    Q_PROPERTY(QString historyDepthTitle READ historyDepthTitle NOTIFY textsChanged)
    Q_PROPERTY(QString clearNowText READ clearNowText NOTIFY textsChanged)
    Q_PROPERTY(QString networkHeading READ networkHeading NOTIFY textsChanged)
    Q_PROPERTY(QString deviceNameTitle READ deviceNameTitle NOTIFY textsChanged)
    Q_PROPERTY(QString networkTitle READ networkTitle NOTIFY textsChanged)
    Q_PROPERTY(QString hideUnpairedText READ hideUnpairedText NOTIFY textsChanged)
    Q_PROPERTY(QString blockPairingText READ blockPairingText NOTIFY textsChanged)
    Q_PROPERTY(QString networkLogText READ networkLogText NOTIFY textsChanged)
    Q_PROPERTY(QString colorsHeading READ colorsHeading NOTIFY textsChanged)
    Q_PROPERTY(QString languageTitle READ languageTitle NOTIFY textsChanged)
    Q_PROPERTY(QString accentTitle READ accentTitle NOTIFY textsChanged)
    Q_PROPERTY(QString applicationHeading READ applicationHeading NOTIFY textsChanged)
    Q_PROPERTY(QString autostartText READ autostartText NOTIFY textsChanged)
    Q_PROPERTY(QString keepRunningText READ keepRunningText NOTIFY textsChanged)
    Q_PROPERTY(QString showWelcomeText READ showWelcomeText NOTIFY textsChanged)

    // Each entry {title, path}, in the stored order.
    Q_PROPERTY(QVariantList mediaFolders READ mediaFolders NOTIFY settingsChanged)
    Q_PROPERTY(QString extensionsSubtitle READ extensionsSubtitle NOTIFY settingsChanged)
    Q_PROPERTY(bool saveHistory READ saveHistory NOTIFY settingsChanged)
    Q_PROPERTY(QString historyDepthSubtitle READ historyDepthSubtitle NOTIFY settingsChanged)
    Q_PROPERTY(bool historyEmpty READ historyEmpty NOTIFY historyChanged)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY settingsChanged)
    Q_PROPERTY(QString portSubtitle READ portSubtitle NOTIFY settingsChanged)
    Q_PROPERTY(bool hideUnpaired READ hideUnpaired NOTIFY settingsChanged)
    Q_PROPERTY(bool blockUnpaired READ blockUnpaired NOTIFY settingsChanged)
    Q_PROPERTY(QString languageSubtitle READ languageSubtitle NOTIFY settingsChanged)
    // "system", "light" or "dark".
    Q_PROPERTY(QString themeMode READ themeMode NOTIFY settingsChanged)
    Q_PROPERTY(QString accentSubtitle READ accentSubtitle NOTIFY settingsChanged)
    Q_PROPERTY(QColor swatchColor READ swatchColor NOTIFY settingsChanged)
    Q_PROPERTY(bool autostart READ autostart NOTIFY settingsChanged)
    Q_PROPERTY(bool closeToTray READ closeToTray NOTIFY settingsChanged)

public:
    SettingsViewModel(SettingsPageParts parts, bool standalone, QObject* parent = nullptr);

    bool standalone() const { return standalone_; }
    bool isDesktop() const { return parts_.isDesktop; }

    QString title() const;
    QString mediaHeading() const;
    QString mediaNote() const;
    QString noFoldersText() const;
    QString addFolderText() const;
    QString removeFolderText() const;
    QString extensionsTitle() const;
    QString historyHeading() const;
    QString saveHistoryText() const;
    QString historyDepthTitle() const;
    QString clearNowText() const;
    QString networkHeading() const;
    QString deviceNameTitle() const;
    QString networkTitle() const;
    QString hideUnpairedText() const;
    QString blockPairingText() const;
    QString networkLogText() const;
    QString colorsHeading() const;
    QString languageTitle() const;
    QString accentTitle() const;
    QString applicationHeading() const;
    QString autostartText() const;
    QString keepRunningText() const;
    QString showWelcomeText() const;

    QVariantList mediaFolders() const;
    QString extensionsSubtitle() const;
    bool saveHistory() const { return state().saveHistory; }
    QString historyDepthSubtitle() const { return QString::number(state().historyDepth); }
    bool historyEmpty() const { return parts_.history.state().isEmpty(); }
    QString deviceName() const { return state().deviceName; }
    QString portSubtitle() const { return QString::number(state().port); }
    bool hideUnpaired() const { return state().hideUnpaired; }
    bool blockUnpaired() const { return state().blockUnpaired; }
    QString languageSubtitle() const;
    QString themeMode() const;
    QString accentSubtitle() const;
    QColor swatchColor() const;
    bool autostart() const { return state().autostart; }
    bool closeToTray() const { return state().closeToTray; }

    Q_INVOKABLE void openFolder(const QString& path);
    // Picks a folder over the window the page is shown in.
    Q_INVOKABLE void addFolder(QWindow* window);
    Q_INVOKABLE void removeFolder(const QString& path);
    Q_INVOKABLE void editExtensions();
    // The switches: each press flips the setting as the presses before it leave it.
    Q_INVOKABLE void flipSaveHistory();
    Q_INVOKABLE void editHistoryDepth();
    Q_INVOKABLE void clearHistory();
    Q_INVOKABLE void editDeviceName();
    Q_INVOKABLE void editNetworkSettings();
    Q_INVOKABLE void flipHideUnpaired();
    Q_INVOKABLE void flipBlockUnpaired();
    Q_INVOKABLE void openNetworkLog();
    Q_INVOKABLE void editLanguage();
    Q_INVOKABLE void chooseThemeMode(const QString& mode);
    Q_INVOKABLE void editAccentColor();
    // Once stored, the system's autostart entry follows the setting.
    Q_INVOKABLE void flipAutostart();
    Q_INVOKABLE void flipCloseToTray();
    Q_INVOKABLE void showWelcome();

Q_SIGNALS:
    void textsChanged();
    void settingsChanged();
    void historyChanged();

private:
    const SettingsState& state() const { return parts_.settings.state(); }
    // Runs a setting's write as an intent: its failure is logged and toasted.
    void store(const QString& what, std::function<QCoro::Task<>()> write);
    void flip(const QString& what, bool SettingsState::*setting);

    SettingsPageParts parts_;
    bool standalone_;
    GuardedIntent intents_;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
