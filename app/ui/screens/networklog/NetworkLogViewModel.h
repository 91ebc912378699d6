#pragma once

#include "core/networklog/NetworkLogNotifier.h"
#include "core/settings/SettingsState.h"
#include "core/tasks/CompletionSignal.h"
#include "net/network/NetworkState.h"
#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"
#include "ui/screens/networklog/DiagnosticsText.h"
#include "ui/screens/networklog/NetworkLogLines.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace plovaxen {

class Navigator;
class PersistenceService;
class SnackbarNotifier;

// What the network log and information page reads and drives; all of it outlives the page.
struct NetworkLogParts {
    NetworkLogNotifier& log;
    Notifier<SettingsState>& settings;
    Notifier<NetworkState>& network;
    PersistenceService& persistence;
    Navigator& navigator;
    SnackbarNotifier& snackbars;
    QString executablePath;
    QStringList arguments;
    // "Linux", the system's name and the locale's, one per line.
    QString operatingSystem;
    // A log entry's time as the page shows it (24-hour, with seconds, in the interface language).
    std::function<QString(const QDateTime&)> formatTime;
    // Read once when the page opens; a failure shows "-".
    std::function<QCoro::Task<QString>()> readSystemInfo;
    std::function<QCoro::Task<QString>()> readDisplays;
};

// The diagnostic page: the network log with copy and clear, and what this machine and instance
// are, with copy and a reset of every stored setting.
class NetworkLogViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings page")

    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString logTabText READ logTabText NOTIFY textsChanged)
    Q_PROPERTY(QString infoTabText READ infoTabText NOTIFY textsChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY textsChanged)
    Q_PROPERTY(QString copyText READ copyText NOTIFY textsChanged)
    Q_PROPERTY(QString clearText READ clearText NOTIFY textsChanged)
    Q_PROPERTY(QString resetText READ resetText NOTIFY textsChanged)
    Q_PROPERTY(QString restartText READ restartText NOTIFY textsChanged)

    // The log lines, oldest first (roles: time, "[13:05:09]", and text); a new line adds a row.
    Q_PROPERTY(QAbstractItemModel* logLines READ logLines CONSTANT)
    Q_PROPERTY(bool logEmpty READ logEmpty NOTIFY logChanged)
    // {label, value} per information row.
    Q_PROPERTY(QVariantList infoRows READ infoRows NOTIFY infoChanged)
    // A reset happened: nothing is stored until the program starts again.
    Q_PROPERTY(bool restartRequired READ restartRequired NOTIFY restartRequiredChanged)

public:
    explicit NetworkLogViewModel(NetworkLogParts parts, QObject* parent = nullptr);

    QString title() const;
    QString logTabText() const;
    QString infoTabText() const;
    QString emptyText() const;
    QString copyText() const;
    QString clearText() const;
    QString resetText() const;
    QString restartText() const;

    QAbstractItemModel* logLines() { return &lines_; }
    bool logEmpty() const { return parts_.log.state().isEmpty(); }
    QVariantList infoRows() const;
    bool restartRequired() const;

    // The information as rows, with the values the page shows.
    QList<InfoRow> information() const;

    Q_INVOKABLE void copyLog();
    Q_INVOKABLE void clearLog();
    // Waits for the system information and displays, then copies every row; a part that could
    // not be read is copied as "-".
    Q_INVOKABLE void copyInfo();
    // Asks, then removes every stored setting; from then on nothing is stored until the program
    // starts again, and the page says so.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void textsChanged();
    void logChanged();
    void infoChanged();
    void restartRequiredChanged();

private:
    // A value read once when the page opens: "-" until it is known, and when it failed.
    struct PendingText {
        QString text = QStringLiteral("-");
        CompletionSignal done;
    };
    QCoro::Task<> load(std::function<QCoro::Task<QString>()> read, std::shared_ptr<PendingText> into);

    NetworkLogParts parts_;
    NetworkLogLines lines_;
    std::shared_ptr<PendingText> systemInfo_ = std::make_shared<PendingText>();
    std::shared_ptr<PendingText> displays_ = std::make_shared<PendingText>();
    GuardedIntent intents_;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
