#pragma once

#include "core/records/MediaHistoryEntry.h"
#include "ui/bridge/NotifierBindings.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

class Navigator;
class SnackbarNotifier;

// The details sheet of one history entry: its rows (URL, device, time, status) and the button
// that repeats it. The sheet's route closes with kRepeatResult when the user asks for a repeat.
class HistoryDetailsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the history page")

    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    // Each row: kind ("url", "device", "time", "status"), text, tooltip (the full URL when the
    // row shows it shortened, else empty), iconName, tone ("primary", "error" or "normal").
    Q_PROPERTY(QVariantList rows READ rows NOTIFY textsChanged)
    Q_PROPERTY(QString repeatLabel READ repeatLabel NOTIFY textsChanged)
    Q_PROPERTY(QString repeatResult READ repeatResult CONSTANT)

public:
    static inline const QString kRepeatResult = QStringLiteral("repeat");

    HistoryDetailsViewModel(MediaHistoryEntry entry, QString deviceLabel, Navigator& navigator,
                            SnackbarNotifier& toasts, QObject* parent = nullptr);

    QString title() const;
    QVariantList rows() const;
    QString repeatLabel() const;
    QString repeatResult() const { return kRepeatResult; }

    // A tap on row `row` of the sheet `routeId`: the URL row copies the whole URL, says so and
    // closes the sheet; the other rows do nothing.
    Q_INVOKABLE void activateRow(int row, int routeId);

Q_SIGNALS:
    void textsChanged();

private:
    MediaHistoryEntry entry_;
    QString deviceLabel_;
    Navigator& navigator_;
    SnackbarNotifier& toasts_;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
