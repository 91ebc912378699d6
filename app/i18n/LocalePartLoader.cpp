/*
 * Loads language texts through a reader and keeps the parsed result. load() answers from the
 * loaded texts if it can, otherwise joins the read in flight or starts one, and parses the bytes
 * after the wait. Callers resume one after another, so each checks again what an earlier one has
 * already done. Tickets tell one read of a language from a later retry.
 */
#include "i18n/LocalePartLoader.h"

#include "i18n/TranslationError.h"

#include <QCoro/QCoroSignal>
#include <QFutureWatcher>
#include <QPointer>

namespace plovaxen {

namespace {

// Waits for a read without assuming it produced a result: a cancelled future has none.
QCoro::Task<TextFileRead> finishedRead(QFuture<TextFileRead> future, AppLocale locale) {
    // result() would block the thread on an unfinished future, so the coroutine waits for the
    // watcher's signal first.
    if (!future.isFinished()) {
        QFutureWatcher<TextFileRead> watcher;
        watcher.setFuture(future);
        co_await qCoro(&watcher, &QFutureWatcherBase::finished);
    }
    // Cancellation is turned into an ordinary read error, so load() handles it like a failed file.
    if (future.isCanceled() || future.resultCount() == 0) {
        co_return TextFileRead{{}, QStringLiteral("Reading the texts for locale %1 was cancelled")
                                       .arg(localeTag(locale))};
    }
    co_return future.result();
}

}  // namespace

LocalePartLoader::LocalePartLoader(TextFileReader reader, QObject* parent)
    : QObject(parent)
    , reader_(std::move(reader)) {}

void LocalePartLoader::insertLoaded(AppLocale locale, std::shared_ptr<const TranslationTexts> texts) {
    loaded_[locale] = std::move(texts);
}

std::shared_ptr<const TranslationTexts> LocalePartLoader::loaded(AppLocale locale) const {
    const auto found = loaded_.find(locale);
    return found == loaded_.end() ? nullptr : found->second;
}

QCoro::Task<std::shared_ptr<const TranslationTexts>> LocalePartLoader::load(AppLocale locale) {
    if (auto texts = loaded(locale)) {
        co_return texts;
    }
    auto inFlight = inFlight_.find(locale);
    if (inFlight == inFlight_.end()) {
        // Tickets count up from 1 across the languages, so two reads never share a number.
        inFlight = inFlight_.emplace(locale, InFlight{reader_(locale), ++lastTicket_}).first;
    }
    // The entry is copied because another caller may erase it from the map during the wait.
    const InFlight read = inFlight->second;

    // The loader may be destroyed during the wait; after it, members may be touched only once the
    // guard has been checked.
    QPointer<LocalePartLoader> guard(this);
    const TextFileRead result = co_await finishedRead(read.future, locale);
    if (!guard) {
        throw TranslationError(QStringLiteral("The texts for locale %1 arrived after the translations were shut down")
                                   .arg(localeTag(locale)));
    }
    // Every caller of one read resumes here; the first to succeed records the texts.
    if (auto texts = loaded(locale)) {
        co_return texts;
    }
    // The entry goes before the error check and the parse, both of which may throw, so that a
    // later call starts a new read instead of joining the failed one.
    forgetRead(locale, read.ticket);
    if (!result.error.isEmpty()) {
        throw TranslationError(result.error);
    }
    auto texts = TranslationTexts::parse(result.bytes, localeTag(locale) + QStringLiteral(".json"));
    loaded_[locale] = texts;
    co_return texts;
}

void LocalePartLoader::forgetRead(AppLocale locale, quint64 ticket) {
    // A retry may already have started a newer read; only this read's entry goes.
    const auto inFlight = inFlight_.find(locale);
    // If callers A and B share read 1 and it fails, A may retry as read 2 before B resumes. B then
    // finds ticket 2 and leaves that entry in place.
    if (inFlight != inFlight_.end() && inFlight->second.ticket == ticket) {
        inFlight_.erase(inFlight);
    }
}

}  // namespace plovaxen
