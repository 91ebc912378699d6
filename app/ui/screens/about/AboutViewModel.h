#pragma once

#include "core/state/AsyncValue.h"
#include "core/time/Clock.h"
#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace plovaxen {

class Navigator;
class SnackbarNotifier;

// "© 2026 The Plovaxen authors": the year from the clock, in the local time zone.
QString makerLine(const QDateTime& now);

// The about page: what the program is, its version, and the licences of what it contains, the
// privacy policy and the terms of use, each shown in the program itself.
class AboutViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home page")

    Q_PROPERTY(bool standalone READ standalone CONSTANT)
    Q_PROPERTY(QString productName READ productName NOTIFY textsChanged)
    Q_PROPERTY(QString makerLine READ makerLine NOTIFY textsChanged)
    // False while the version is being read: the page shows a progress indicator.
    Q_PROPERTY(bool versionKnown READ versionKnown NOTIFY versionChanged)
    // "Version: 1.2.0", or "Version: -" when it could not be read.
    Q_PROPERTY(QString versionText READ versionText NOTIFY versionChanged)
    Q_PROPERTY(QString description READ description NOTIFY textsChanged)
    Q_PROPERTY(QString platforms READ platforms NOTIFY textsChanged)
    Q_PROPERTY(QString licensesText READ licensesText NOTIFY textsChanged)
    Q_PROPERTY(QString privacyText READ privacyText NOTIFY textsChanged)
    Q_PROPERTY(QString termsText READ termsText NOTIFY textsChanged)

public:
    AboutViewModel(Notifier<AsyncValue<QString>>& version, Clock& clock, Navigator& navigator,
                   SnackbarNotifier& snackbars, bool standalone, QObject* parent = nullptr);

    bool standalone() const { return standalone_; }
    QString productName() const;
    QString makerLine() const;
    bool versionKnown() const;
    QString versionText() const;
    QString description() const;
    QString platforms() const;
    QString licensesText() const;
    QString privacyText() const;
    QString termsText() const;

    Q_INVOKABLE void openLicenses();
    Q_INVOKABLE void openPrivacyPolicy();
    Q_INVOKABLE void openTermsOfUse();

Q_SIGNALS:
    void textsChanged();
    void versionChanged();

private:
    void openDocument(const QString& title, const QString& resource);

    Notifier<AsyncValue<QString>>& version_;
    Clock& clock_;
    Navigator& navigator_;
    bool standalone_;
    GuardedIntent intents_;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
