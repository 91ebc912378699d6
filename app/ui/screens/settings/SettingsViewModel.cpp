/*
 * Presents the stored settings to the settings page and turns its presses into writes. The getters
 * read the current state or translations on each call, and the bindings made in the constructor
 * emit the signals that have QML read them again. Actions go through intents_: switches and direct
 * choices go straight to the settings notifier, while editors first await a dialog and act only on
 * an answer. A coroutine that needs the page after a wait checks a QPointer first, since the page
 * can be gone by then.
 */
#include "ui/screens/settings/SettingsViewModel.h"

#include "i18n/Translations.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/screens/settings/SettingsInput.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QPointer>

namespace plovaxen {
namespace {

// Looked up on each call rather than kept, so a getter that runs after a language change answers
// in the new language.
const TranslationTable& pageTexts() { return currentTranslations(); }

}  // namespace

// intents_ is built from a member of parts_, so parts_ has to stay declared before it in the
// class. The parts parameter has been moved from by then; the body reads parts_ only.
SettingsViewModel::SettingsViewModel(SettingsPageParts parts, bool standalone, QObject* parent)
    : QObject(parent),
      parts_(std::move(parts)),
      standalone_(standalone),
      intents_(QStringLiteral("Settings"), &parts_.snackbars) {
    bindings_.onChange(parts_.settings, this, &SettingsViewModel::settingsChanged);
    // The selector reduces the history to whether it is empty, the one fact about it that this
    // page shows.
    bindings_.onChange(
        parts_.history, [](const ChunkedList<MediaHistoryEntry>& entries) { return entries.isEmpty(); }, this,
        &SettingsViewModel::historyChanged);
    bindings_.onLanguageChange(this, &SettingsViewModel::textsChanged);
    // The language row names the language in its own words, and the accent row's label changes
    // with the language too.
    bindings_.onLanguageChange(this, &SettingsViewModel::settingsChanged);
}

QString SettingsViewModel::title() const { return pageTexts().navigation().settings(); }
QString SettingsViewModel::mediaHeading() const { return pageTexts().navigation().media(); }
QString SettingsViewModel::mediaNote() const { return pageTexts().settings().mediaFolders().note(); }
QString SettingsViewModel::noFoldersText() const { return pageTexts().settings().mediaFolders().noFolders(); }
QString SettingsViewModel::addFolderText() const { return pageTexts().settings().mediaFolders().addFolder(); }
QString SettingsViewModel::removeFolderText() const { return pageTexts().settings().mediaFolders().removeFolder(); }
QString SettingsViewModel::extensionsTitle() const { return pageTexts().settings().mediaFolders().fileExtensions(); }
QString SettingsViewModel::historyHeading() const { return pageTexts().navigation().history(); }
QString SettingsViewModel::saveHistoryText() const { return pageTexts().settings().saveToHistory(); }
QString SettingsViewModel::historyDepthTitle() const { return pageTexts().settings().historyDepth(); }
QString SettingsViewModel::clearNowText() const { return pageTexts().settings().clearNow(); }
QString SettingsViewModel::networkHeading() const { return pageTexts().settings().networkHeading(); }
QString SettingsViewModel::deviceNameTitle() const { return pageTexts().settings().deviceName(); }
QString SettingsViewModel::networkTitle() const { return pageTexts().settings().network().title(); }
QString SettingsViewModel::hideUnpairedText() const { return pageTexts().settings().hideUnpaired(); }
QString SettingsViewModel::blockPairingText() const { return pageTexts().settings().blockPairing(); }
QString SettingsViewModel::networkLogText() const { return pageTexts().settings().networkLogAndInfo(); }
QString SettingsViewModel::colorsHeading() const { return pageTexts().settings().colorsAndUiHeading(); }
QString SettingsViewModel::languageTitle() const { return pageTexts().settings().language().title(); }
QString SettingsViewModel::accentTitle() const { return pageTexts().settings().colors().title(); }
QString SettingsViewModel::applicationHeading() const { return pageTexts().settings().applicationHeading(); }
QString SettingsViewModel::autostartText() const { return pageTexts().settings().autostart(); }
QString SettingsViewModel::keepRunningText() const { return pageTexts().settings().keepRunning(); }
QString SettingsViewModel::showWelcomeText() const { return pageTexts().settings().showWelcomeAgain(); }

// Folders such as "/a/Music" and "/b/Music" share the title "Music", so each row carries its full
// path too; that is what openFolder and removeFolder take.
QVariantList SettingsViewModel::mediaFolders() const {
    QVariantList rows;
    for (const QString& path : state().mediaFolders)
        rows.append(QVariantMap{{QStringLiteral("title"), mediaFolderTitle(path)}, {QStringLiteral("path"), path}});
    return rows;
}

// The text for an empty list is translated, so this getter depends on the constructor also raising
// settingsChanged when the language changes.
QString SettingsViewModel::extensionsSubtitle() const {
    const QStringList& extensions = state().mediaFileExtensions;
    return extensions.isEmpty() ? pageTexts().common().none() : extensions.join(QStringLiteral(", "));
}

// No stored locale means the system's language is followed. A stored locale without a table in the
// registry gives an empty subtitle.
QString SettingsViewModel::languageSubtitle() const {
    const std::optional<AppLocale> locale = state().locale;
    if (!locale) return pageTexts().settings().language().system();
    const TranslationTable* table = translationRegistry().table(*locale);
    return table ? table->languageName() : QString();
}

QString SettingsViewModel::themeMode() const { return themeModeName(state().themeMode); }

QString SettingsViewModel::accentSubtitle() const { return accentColorLabel(state().primaryColor, pageTexts()); }

// The desktop's accent is the copy taken when the page was made; a stored colour takes precedence
// over it.
QColor SettingsViewModel::swatchColor() const {
    return shownAccentColor(state().primaryColor, parts_.desktopAccent);
}

// For writes that need no answer from the user first; the text in what names the action for the
// intent.
void SettingsViewModel::store(const QString& what, std::function<QCoro::Task<>()> write) {
    intents_.run(what, std::move(write));
}

// runNow takes steps that return nothing to await, run takes those that return a task.
void SettingsViewModel::openFolder(const QString& path) {
    intents_.runNow(QStringLiteral("Opening a media folder"), [this, path] { parts_.openFolder(path); });
}

void SettingsViewModel::addFolder(QWindow* window) {
    intents_.run(QStringLiteral("Adding a media folder"), [this, window]() -> QCoro::Task<> {
        QPointer self(this);
        auto picking = parts_.pickFolder(window, addFolderText());
        const std::optional<QString> folder = co_await std::move(picking);
        // The page may have been closed while the picker was open, and parts_ belongs to it, so
        // self is checked before parts_ is touched. No folder means the picker was cancelled.
        if (!self || !folder) co_return;
        auto storing = parts_.settings.addMediaFolder(*folder);
        co_await std::move(storing);
    });
}

// The path is captured by value, so the write does not depend on the caller's string still
// existing.
void SettingsViewModel::removeFolder(const QString& path) {
    store(QStringLiteral("Removing a media folder"), [this, path] { return parts_.settings.removeMediaFolder(path); });
}

// The dialog starts with the stored list joined by commas, which mediaFileExtensionsFromInput
// splits again: "mp4, mkv" left unchanged gives back the same two entries.
void SettingsViewModel::editExtensions() {
    intents_.run(QStringLiteral("Changing the file extensions"), [this]() -> QCoro::Task<> {
        QPointer self(this);
        const auto& folders = pageTexts().settings().mediaFolders();
        auto asking = askText(parts_.navigator,
                              {.title = folders.fileExtensions(),
                               .initialText = state().mediaFileExtensions.join(QStringLiteral(", ")),
                               .hint = folders.extensionsHint(),
                               .multiline = true},
                              this);
        const std::optional<QString> text = co_await std::move(asking);
        // Only a missing answer stops here. An emptied text goes on and stores an empty list,
        // which the subtitle shows as none.
        if (!self || !text) co_return;
        auto storing = parts_.settings.setMediaFileExtensions(mediaFileExtensionsFromInput(*text));
        co_await std::move(storing);
    });
}

// The setting is passed as a member pointer and the new value is left to toggle, rather than
// worked out here from the value on show.
void SettingsViewModel::flip(const QString& what, bool SettingsState::*setting) {
    store(what, [this, setting] { return parts_.settings.toggle(setting); });
}

void SettingsViewModel::flipSaveHistory() { flip(QStringLiteral("Switching the history"), &SettingsState::saveHistory); }

void SettingsViewModel::editHistoryDepth() {
    intents_.run(QStringLiteral("Changing the history depth"), [this]() -> QCoro::Task<> {
        QPointer self(this);
        auto asking = askText(parts_.navigator,
                              {.title = pageTexts().settings().historyDepth(),
                               .initialText = QString::number(state().historyDepth),
                               .digitsOnly = true},
                              this);
        const std::optional<QString> text = co_await std::move(asking);
        if (!self || !text) co_return;
        // digitsOnly still lets the field be emptied, which gives no depth and leaves the setting
        // alone. A number outside the range is stored as the nearest limit, so "5" becomes 10.
        const std::optional<int> depth = historyDepthFromInput(*text);
        if (!depth) co_return;
        auto storing = parts_.settings.setHistoryDepth(*depth);
        co_await std::move(storing);
    });
}

void SettingsViewModel::clearHistory() {
    // With nothing to clear, the user is not asked for confirmation.
    if (historyEmpty()) return;
    intents_.run(QStringLiteral("Clearing the history"), [this]() -> QCoro::Task<> { return parts_.clearHistory(); });
}

void SettingsViewModel::editDeviceName() {
    intents_.run(QStringLiteral("Renaming this device"), [this]() -> QCoro::Task<> {
        QPointer self(this);
        auto asking = askText(parts_.navigator,
                              {.title = pageTexts().settings().deviceName(), .initialText = state().deviceName}, this);
        const std::optional<QString> name = co_await std::move(asking);
        // A cancelled dialog and an empty name both leave the name and the server as they are.
        if (!self || !name || name->isEmpty()) co_return;
        // An unchanged name needs no work while the server runs. With the server stopped it goes
        // on, so confirming the same name tries to start it.
        if (*name == state().deviceName && parts_.server.state()) co_return;
        // Once the name is chosen the rename runs to its end, whether or not the page stays: a
        // stored name the server does not use would be shown here but not to other devices.
        const ServerRestartSteps steps = parts_.restartSteps;
        // Stored before the restart because restartServerWithSettings is not given the name. After
        // the wait below only the local copy of the steps is used, which is why it was taken from
        // parts_ beforehand.
        auto storing = parts_.settings.setDeviceName(*name);
        co_await std::move(storing);
        auto restarting = restartServerWithSettings(steps);
        co_await std::move(restarting);
    });
}

void SettingsViewModel::editNetworkSettings() {
    intents_.run(QStringLiteral("Changing the network settings"), [this]() -> QCoro::Task<> {
        QPointer self(this);
        auto editing = parts_.editNetworkSettings(this);
        const std::optional<int> port = co_await std::move(editing);
        // No port means the dialog ended without saving, so the server is left running as it is.
        if (!self || !port) co_return;
        // The dialog stored the port before it closed. The restart outlives the page: its error
        // still reaches the toast.
        auto restarting = restartServerWithSettings(parts_.restartSteps);
        co_await std::move(restarting);
    });
}

void SettingsViewModel::flipHideUnpaired() {
    flip(QStringLiteral("Switching unpaired devices"), &SettingsState::hideUnpaired);
}

void SettingsViewModel::flipBlockUnpaired() {
    flip(QStringLiteral("Switching pairing requests"), &SettingsState::blockUnpaired);
}

void SettingsViewModel::openNetworkLog() {
    intents_.runNow(QStringLiteral("Opening the network log"), [this] { parts_.openNetworkLog(); });
}

// The page passes itself as the owner, so the dialog closes when the page ends.
void SettingsViewModel::editLanguage() {
    intents_.runNow(QStringLiteral("Opening the languages"), [this] { parts_.editLanguage(this); });
}

void SettingsViewModel::chooseThemeMode(const QString& mode) {
    // A name that matches no theme mode is ignored and nothing is stored.
    const std::optional<ThemeMode> chosen = themeModeFromName(mode);
    if (!chosen) return;
    // The window's frame follows the stored mode by itself (the interface start-up watches it).
    store(QStringLiteral("Changing the theme"), [this, chosen] { return parts_.settings.setThemeMode(*chosen); });
}

void SettingsViewModel::editAccentColor() {
    intents_.runNow(QStringLiteral("Opening the accent colours"), [this] { parts_.editColors(this); });
}

void SettingsViewModel::flipAutostart() {
    intents_.run(QStringLiteral("Switching autostart"), [this]() -> QCoro::Task<> {
        QPointer self(this);
        // The setting is written first and the login entry follows. When the entry cannot be
        // changed, the toast says so, but the stored setting is not flipped back.
        auto storing = parts_.settings.toggle(&SettingsState::autostart);
        co_await std::move(storing);
        if (!self) co_return;
        // The setting as it is now: a second press may have flipped it back meanwhile.
        if (!parts_.applyAutostart(state().autostart))
            parts_.snackbars.showSnackbar(pageTexts().settings().autostartFailed(), SnackbarPosition::bottom,
                                          SnackbarType::error);
    });
}

// Only the setting is written here; no further step follows as it does for autostart.
void SettingsViewModel::flipCloseToTray() {
    flip(QStringLiteral("Switching running in the background"), &SettingsState::closeToTray);
}

void SettingsViewModel::showWelcome() {
    intents_.runNow(QStringLiteral("Showing the welcome pages"), [this] { parts_.showWelcome(); });
}

}  // namespace plovaxen
