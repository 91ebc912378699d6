#pragma once

#include "core/settings/SettingsState.h"
#include "core/state/Notifier.h"
#include "i18n/AppLocale.h"
#include "ui/bridge/GuardedIntent.h"
#include "ui/bridge/NotifierBindings.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace plovaxen {

class SnackbarNotifier;

// The welcome page: three slides about the product, the language picker before anything else,
// and "Get started". Page changes are serialised (one animation at a time), finishing runs once,
// and a failed finish or language change is logged and shown as an error toast.
class WelcomeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application shell")

    Q_PROPERTY(QString heading READ heading NOTIFY textsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY textsChanged)
    // The footer button's label: "Next", or "Get started" on the last slide.
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY buttonLabelChanged)
    // One map per slide: icon (an IconId name), title, body.
    Q_PROPERTY(QVariantList pages READ pages NOTIFY textsChanged)
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(bool isLast READ isLast NOTIFY currentPageChanged)
    Q_PROPERTY(bool finishing READ finishing NOTIFY finishingChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    // The chosen language's tag; empty while the language follows the system.
    Q_PROPERTY(QString languageTag READ languageTag NOTIFY languageTagChanged)
    Q_PROPERTY(int pageAnimationDuration READ pageAnimationDuration CONSTANT)

public:
    static constexpr int kPageCount = 3;
    static constexpr int kPageAnimationDuration = 700;

    struct Services {
        SnackbarNotifier& snackbars;
        Notifier<SettingsState>& settings;
        // Stores the language choice and switches to it (none: follow the system).
        std::function<QCoro::Task<>(std::optional<AppLocale>)> setLocale;
        // Rebuilds the tray menu in the new language.
        std::function<void()> setUpTray;
        // What finishing means to the caller (the shell stores that the welcome is done).
        std::function<QCoro::Task<>()> onFinished;
    };

    explicit WelcomeViewModel(Services services, QObject* parent = nullptr);
    ~WelcomeViewModel() override;

    QString heading() const;
    QString subtitle() const;
    QString buttonLabel() const;
    QVariantList pages() const;
    static int pageCount() { return kPageCount; }
    int currentPage() const { return currentPage_; }
    bool isLast() const { return currentPage_ == kPageCount - 1; }
    bool finishing() const { return finishing_; }
    bool animating() const { return animating_; }
    QString languageTag() const;
    static int pageAnimationDuration() { return kPageAnimationDuration; }

    // The footer button: the next slide (scrolling the page to its end), or finish on the last.
    Q_INVOKABLE void next();
    // Starts the animation to `target` unless one runs, it is out of range or already shown;
    // the view plays it (pageAnimationRequested) and calls pageAnimationFinished.
    Q_INVOKABLE bool animateToPage(int target, bool scrollToEnd = false);
    Q_INVOKABLE void pageAnimationFinished();
    // The pager settled on `page` (while animating or after a swipe).
    Q_INVOKABLE void setCurrentPage(int page);
    // A wheel or trackpad scroll (positive: down or right). Returns whether the page claims it:
    // over the pager, or anywhere while the page cannot scroll, it turns the slides.
    Q_INVOKABLE bool scrollBy(qreal dx, qreal dy, bool pointerOverPager, bool pageCanScroll);
    // The close button and "Get started": runs the caller's finish once.
    Q_INVOKABLE void finish();
    // The language picker's choice, by tag; an unknown tag does nothing.
    Q_INVOKABLE void chooseLanguage(const QString& tag);

    QCoro::Task<> finishWelcome();
    QCoro::Task<> welcomeLanguageChanged(AppLocale locale);

Q_SIGNALS:
    void textsChanged();
    void buttonLabelChanged();
    void currentPageChanged();
    void finishingChanged();
    void animatingChanged();
    void languageTagChanged();
    void pageAnimationRequested(int target, bool scrollToEnd);

private:
    void setFinishing(bool on);

    Services services_;
    int currentPage_ = 0;
    bool finishing_ = false;
    bool animating_ = false;
    GuardedIntent intents_;
    NotifierBindings bindings_;
};

}  // namespace plovaxen
