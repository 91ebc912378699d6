#pragma once

#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

class Navigator;
class SettingsNotifier;
class SnackbarNotifier;

// The sheet behind the media tab's floating button: "Save to history", stored at once.
class QuickOptionsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the media tab")

    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString saveHistoryText READ saveHistoryText NOTIFY textsChanged)
    Q_PROPERTY(bool saveHistory READ saveHistory NOTIFY saveHistoryChanged)

public:
    QuickOptionsViewModel(SettingsNotifier& settings, SnackbarNotifier& snackbars, QObject* parent = nullptr);

    QString title() const;
    QString saveHistoryText() const;
    bool saveHistory() const;

    // Flips the setting as the presses before leave it. A setting that cannot be written shows
    // an error toast, and the switch goes back to the stored value.
    Q_INVOKABLE void flipSaveHistory();

Q_SIGNALS:
    void textsChanged();
    void saveHistoryChanged();

private:
    SettingsNotifier& settings_;
    GuardedIntent intents_;
    NotifierBindings bindings_;
};

// Opens the sheet from the bottom of the window.
void showQuickOptions(Navigator& navigator, SettingsNotifier& settings, SnackbarNotifier& snackbars);

}  // namespace plovaxen
