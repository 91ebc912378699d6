/*
 * Connects the diagnostic page to the log, the settings, the network state and persistence. The
 * constructor fills lines_, subscribes to later changes, then starts two reads whose results land
 * in shared PendingText records. information() builds the rows from the current state at each
 * call, for infoRows() and copyInfo() alike, so the page and the copied text use the same values.
 * Work that waits holds a QPointer to the view model and checks it before touching members again.
 */
#include "ui/screens/networklog/NetworkLogViewModel.h"

#include "core/persistence/PersistenceService.h"
#include "i18n/Translations.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/toasts/CopyTextWithNotice.h"

#include <QPointer>

namespace plovaxen {
namespace {

const TranslationTable& logPageTexts() { return currentTranslations(); }

}  // namespace

NetworkLogViewModel::NetworkLogViewModel(NetworkLogParts parts, QObject* parent)
    : QObject(parent),
      parts_(std::move(parts)),
      lines_(parts_.formatTime),
      intents_(QStringLiteral("Settings"), &parts_.snackbars) {
    lines_.follow(parts_.log.state());
    bindings_.listen(parts_.log, [this](const auto&, const ChunkedList<LogEntry>& next) {
        // Read before follow() changes the rows. logEmpty depends only on whether there are lines,
        // so going from 4 to 5 stays quiet while 0 to 1 or 5 to 0 signals.
        const bool wasEmpty = lines_.rowCount() == 0;
        lines_.follow(next);
        if (wasEmpty != next.isEmpty()) Q_EMIT logChanged();
    });
    bindings_.onChange(parts_.settings, this, &NetworkLogViewModel::infoChanged);
    bindings_.onChange(parts_.network, &NetworkState::localIps, this, &NetworkLogViewModel::infoChanged);
    bindings_.onLanguageChange(this, &NetworkLogViewModel::textsChanged);
    // The row labels are translated and the shown times depend on the language, so both are
    // announced along with the texts.
    bindings_.onLanguageChange(this, &NetworkLogViewModel::infoChanged);
    bindings_.onLanguageChange(&lines_, &NetworkLogLines::retell);
    load(parts_.readSystemInfo, systemInfo_);
    load(parts_.readDisplays, displays_);
}

// The constructor does not wait for this. `into` is a share held by the coroutine, so the result
// still has a place to go when the view model is destroyed first.
QCoro::Task<> NetworkLogViewModel::load(std::function<QCoro::Task<QString>()> read, std::shared_ptr<PendingText> into) {
    QPointer self(this);
    try {
        auto reading = read();
        into->text = co_await std::move(reading);
    } catch (const std::exception& error) {
        Logger(QStringLiteral("Settings")).warning(QStringLiteral("Reading the system information failed"),
                                                   QString::fromUtf8(error.what()));
    }
    // Completed after a caught failure as well, with the text still "-"; otherwise copyInfo()
    // would wait forever.
    into->done.complete();
    if (self) Q_EMIT infoChanged();
}

QString NetworkLogViewModel::title() const { return logPageTexts().settings().log().title(); }
QString NetworkLogViewModel::logTabText() const { return logPageTexts().settings().log().logTab(); }
QString NetworkLogViewModel::infoTabText() const { return logPageTexts().settings().log().infoTab(); }
QString NetworkLogViewModel::emptyText() const { return logPageTexts().common().empty(); }
QString NetworkLogViewModel::copyText() const { return logPageTexts().common().copy(); }
QString NetworkLogViewModel::clearText() const { return logPageTexts().common().clear(); }
QString NetworkLogViewModel::resetText() const { return logPageTexts().common().reset(); }
QString NetworkLogViewModel::restartText() const { return logPageTexts().settings().log().restartRequired(); }

QList<InfoRow> NetworkLogViewModel::information() const {
    const SettingsState& settings = parts_.settings.state();
    const std::vector<QString>& ips = parts_.network.state().localIps;
    const auto& log = logPageTexts().settings().log();
    return {
        {logPageTexts().settings().deviceName(), settings.deviceName},
        {log.ip(), ips.empty() ? QStringLiteral("-") : QStringList(ips.begin(), ips.end()).join(u'\n')},
        {log.port(), QString::number(settings.port)},
        {log.os(), parts_.operatingSystem},
        {log.commandLine(), commandLineText(parts_.executablePath, parts_.arguments)},
        {log.systemInfo(), systemInfo_->text},
        {log.displays(), displays_->text},
        {logPageTexts().navigation().settings(), settingsSummaryText(settings)},
    };
}

QVariantList NetworkLogViewModel::infoRows() const {
    QVariantList rows;
    for (const InfoRow& row : information())
        rows.append(QVariantMap{{QStringLiteral("label"), row.label}, {QStringLiteral("value"), row.value}});
    return rows;
}

bool NetworkLogViewModel::restartRequired() const { return parts_.persistence.awaitsRestart(); }

void NetworkLogViewModel::copyLog() {
    QStringList lines;
    for (const LogEntry& entry : parts_.log.state()) lines << formatLogLine(parts_.formatTime(entry.timestamp), entry.log);
    copyTextWithNotice(lines.join(u'\n'), parts_.snackbars);
}

void NetworkLogViewModel::clearLog() {
    // lines_ is not touched here: its rows change only through the listener set up in the
    // constructor.
    intents_.runNow(QStringLiteral("Clearing the network log"), [this] { parts_.log.clear(); });
}

void NetworkLogViewModel::copyInfo() {
    intents_.run(QStringLiteral("Copying the system information"), [this]() -> QCoro::Task<> {
        QPointer self(this);
        // Own shares of both records keep the signals alive across the waits, even if the view
        // model goes meanwhile. Waiting for one after the other adds no delay, since both reads
        // were started by the constructor.
        const auto systemInfo = systemInfo_;
        const auto displays = displays_;
        co_await systemInfo->done;
        co_await displays->done;
        if (!self) co_return;
        copyTextWithNotice(copiedInfoText(information()), parts_.snackbars);
    });
}

void NetworkLogViewModel::reset() {
    intents_.run(QStringLiteral("Resetting the settings"), [this]() -> QCoro::Task<> {
        QPointer self(this);
        auto asking = confirm(parts_.navigator, logPageTexts().confirm().resetSettings(),
                              logPageTexts().confirm().resetWarning(), Confirmation::destructive, this);
        const std::optional<bool> answer = co_await std::move(asking);
        // An empty optional also differs from true, so only an explicit yes goes on to the reset.
        if (!self || answer != true) co_return;
        // Nothing more is stored from here on; a reset that cannot empty the file takes that back.
        auto resetting = awaitWritten(parts_.persistence.reset());
        co_await std::move(resetting);
        // Reached only when the wait did not throw; restartRequired() then asks the persistence
        // service anew.
        if (self) Q_EMIT restartRequiredChanged();
    });
}

}  // namespace plovaxen
