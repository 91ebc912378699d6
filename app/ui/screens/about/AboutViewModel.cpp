#include "ui/screens/about/AboutViewModel.h"

#include "i18n/Translations.h"
#include "ui/navigation/Navigator.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/navigation/ViewModelRoute.h"
#include "ui/screens/about/AboutDocuments.h"

namespace plovaxen {

// The conversion to local time comes before the year is taken: 23:30 UTC on 31 December 2025 is
// already 2026 one zone further east.
QString makerLine(const QDateTime& now) {
    return QStringLiteral("© %1 The Plovaxen authors").arg(now.toLocalTime().date().year());
}

AboutViewModel::AboutViewModel(Notifier<AsyncValue<QString>>& version, Clock& clock, Navigator& navigator,
                               SnackbarNotifier& snackbars, bool standalone, QObject* parent)
    : QObject(parent),
      version_(version),
      clock_(clock),
      navigator_(navigator),
      standalone_(standalone),
      intents_(QStringLiteral("About"), &snackbars) {
    bindings_.onChange(version_, this, &AboutViewModel::versionChanged);
    bindings_.onLanguageChange(this, &AboutViewModel::textsChanged);
    // The version text is a translated phrase around the number, so a new language changes it even
    // though the version itself stays the same.
    bindings_.onLanguageChange(this, &AboutViewModel::versionChanged);
}

QString AboutViewModel::productName() const { return currentTranslations().productName(); }
QString AboutViewModel::makerLine() const { return plovaxen::makerLine(clock_.wallNow()); }

// A failed read counts as known too, which ends the progress indicator and lets versionText show
// its dash.
bool AboutViewModel::versionKnown() const { return version_.state().status != AsyncValue<QString>::Status::loading; }

QString AboutViewModel::versionText() const {
    const AsyncValue<QString>& version = version_.state();
    if (version.status == AsyncValue<QString>::Status::loading) return {};
    // The value is looked at only once it is known to be there. A failed read, a missing value and
    // an empty string all end up as "-".
    const bool known = version.status == AsyncValue<QString>::Status::data && version.value && !version.value->isEmpty();
    return currentTranslations().about().version(known ? *version.value : QStringLiteral("-"));
}

QString AboutViewModel::description() const { return currentTranslations().about().localNetwork(); }
QString AboutViewModel::platforms() const { return currentTranslations().about().supportedPlatforms(); }
QString AboutViewModel::licensesText() const { return currentTranslations().links().licenses(); }
QString AboutViewModel::privacyText() const { return currentTranslations().links().privacyPolicy(); }
QString AboutViewModel::termsText() const { return currentTranslations().links().termsOfUse(); }

void AboutViewModel::openLicenses() {
    // The file is read before openWithModel is entered, so when readLicenses throws, no route has
    // been opened.
    intents_.runNow(QStringLiteral("Opening the licences"), [this] {
        openWithModel(navigator_, Route::Kind::Page, screenView(QStringLiteral("LicensesPage")),
                      new LicensesViewModel(readLicenses(kLicensesResource)));
    });
}

void AboutViewModel::openPrivacyPolicy() { openDocument(privacyText(), kPrivacyPolicyResource); }
void AboutViewModel::openTermsOfUse() { openDocument(termsText(), kTermsOfUseResource); }

void AboutViewModel::openDocument(const QString& title, const QString& resource) {
    // Title and resource are captured as copies, because the title refers to a temporary of the
    // caller. The page keeps the title of the language it was opened in.
    intents_.runNow(QStringLiteral("Opening a document"), [this, title, resource] {
        openWithModel(navigator_, Route::Kind::Page, screenView(QStringLiteral("DocumentPage")),
                      new DocumentViewModel(title, readDocument(resource)));
    });
}

}  // namespace plovaxen
