/*
 * Drives a pager of three slides and runs the two slow actions of the page, finishing and changing
 * the language, through a guard that takes their failures. A slide change starts here as a request
 * to the view; the view reports the page through setCurrentPage and the end of the motion through
 * pageAnimationFinished, and until that last call no other animation starts. Texts are read from
 * the current translations at each call, so a language change needs only the change signals.
 */
#include "ui/screens/welcome/WelcomeViewModel.h"

#include "i18n/Translations.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QPointer>

#include <cmath>

namespace plovaxen {

// services_ is declared before intents_, so it is already filled when the snackbar notifier's
// address is taken from it.
WelcomeViewModel::WelcomeViewModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), intents_(QStringLiteral("WelcomePage"), &services_.snackbars) {
    bindings_.onLanguageChange(this, &WelcomeViewModel::textsChanged);
    bindings_.onLanguageChange(this, &WelcomeViewModel::buttonLabelChanged);
    bindings_.onChange(services_.settings, &SettingsState::locale, this, &WelcomeViewModel::languageTagChanged);
}

WelcomeViewModel::~WelcomeViewModel() = default;

QString WelcomeViewModel::heading() const { return currentTranslations().welcome().heading(); }
QString WelcomeViewModel::subtitle() const { return currentTranslations().welcome().subtitle(); }

QString WelcomeViewModel::buttonLabel() const {
    const auto& welcome = currentTranslations().welcome();
    return isLast() ? welcome.getStarted() : welcome.next();
}

QVariantList WelcomeViewModel::pages() const {
    const auto& pages = currentTranslations().welcome().pages();
    const auto slide = [](const char* icon, const QString& title, const QString& body) {
        return QVariantMap{{"icon", QString::fromLatin1(icon)}, {"title", title}, {"body", body}};
    };
    return {
        slide("welcomeRemoteControl", pages.remoteControl().title(), pages.remoteControl().body()),
        slide("welcomePairing", pages.pairing().title(), pages.pairing().body()),
        slide("welcomeHistory", pages.history().title(), pages.history().body()),
    };
}

QString WelcomeViewModel::languageTag() const {
    const std::optional<AppLocale>& chosen = services_.settings.state().locale;
    return chosen ? localeTag(*chosen) : QString();
}

void WelcomeViewModel::next() {
    if (isLast()) {
        finish();
        return;
    }
    animateToPage(currentPage_ + 1, true);
}

bool WelcomeViewModel::animateToPage(int target, bool scrollToEnd) {
    if (animating_ || target < 0 || target >= kPageCount || target == currentPage_) return false;
    // Set before the signals go out, so that a handler calling back into animateToPage is refused.
    // currentPage_ stays as it is until the view reports the new page.
    animating_ = true;
    Q_EMIT animatingChanged();
    Q_EMIT pageAnimationRequested(target, scrollToEnd);
    return true;
}

void WelcomeViewModel::pageAnimationFinished() {
    // A call with no animation running emits nothing.
    if (!std::exchange(animating_, false)) return;
    Q_EMIT animatingChanged();
}

void WelcomeViewModel::setCurrentPage(int page) {
    if (page < 0 || page >= kPageCount || page == currentPage_) return;
    const bool wasLast = isLast();
    currentPage_ = page;
    Q_EMIT currentPageChanged();
    // The label differs only on the last slide: going from page 1 to 2 signals it, going from 0 to
    // 1 does not.
    if (wasLast != isLast()) Q_EMIT buttonLabelChanged();
}

bool WelcomeViewModel::scrollBy(qreal dx, qreal dy, bool pointerOverPager, bool pageCanScroll) {
    if (!pointerOverPager && pageCanScroll) return false;
    // The larger component decides; the vertical one when both are equal.
    const qreal delta = std::abs(dx) > std::abs(dy) ? dx : dy;
    if (delta == 0) return false;
    // With dx = 3 and dy = -5 the delta is -5, so page 1 asks for page 0; the size of the delta
    // does not matter, only its sign.
    const int target = currentPage_ + (delta > 0 ? 1 : -1);
    const bool inRange = target >= 0 && target < kPageCount;
    // Past either end the scroll is left to others, except during an animation: the rest of the
    // gesture that turned to the last slide is still claimed.
    if (!inRange && !animating_) return false;
    if (inRange) animateToPage(target);
    return true;
}

void WelcomeViewModel::setFinishing(bool on) {
    if (finishing_ == on) return;
    finishing_ = on;
    Q_EMIT finishingChanged();
}

void WelcomeViewModel::finish() {
    if (finishing_) return;
    intents_.run(QStringLiteral("Finishing the welcome"), [this] { return finishWelcome(); });
}

QCoro::Task<> WelcomeViewModel::finishWelcome() {
    // Checked here as well as in finish(), because this coroutine is public and can be started
    // directly.
    if (finishing_) co_return;
    setFinishing(true);
    const QPointer self(this);
    try {
        if (services_.onFinished) co_await services_.onFinished();
    } catch (...) {
        // Cleared before the failure travels on, so that finishing can be tried again. The page
        // may have gone during the wait, hence the guarded pointer.
        if (self) self->setFinishing(false);
        throw;
    }
    if (self) setFinishing(false);
}

void WelcomeViewModel::chooseLanguage(const QString& tag) {
    const std::optional<AppLocale> found = appLocaleFromLanguageTag(tag);
    if (!found) return;
    const AppLocale locale = *found;
    intents_.run(QStringLiteral("Changing the language"), [this, locale] { return welcomeLanguageChanged(locale); });
}

QCoro::Task<> WelcomeViewModel::welcomeLanguageChanged(AppLocale locale) {
    // Copied: the tray follows the language even when the page has gone meanwhile.
    const auto setUpTray = services_.setUpTray;
    co_await services_.setLocale(locale);
    if (!setUpTray) co_return;
    try {
        // The language has been changed by now, so a tray failure is only logged and does not
        // count as a failed language change.
        setUpTray();
    } catch (const std::exception& error) {
        Logger(QStringLiteral("WelcomePage")).warning(QStringLiteral("Rebuilding the tray menu failed"),
                                                      QString::fromUtf8(error.what()));
    }
}

}  // namespace plovaxen
