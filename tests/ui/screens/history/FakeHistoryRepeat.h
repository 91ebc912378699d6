/*
 * Stands in for the services that repeat a history entry, on a fake clock. Each service waits for
 * `delay`, then writes down what it was asked to do and reports the result. A test sets `delay`,
 * `failure` or `hereOutcome` first, calls repeat(), and then reads `sent`, `targets`, `ranHere`
 * and toast().
 */
#pragma once

#include "FakeClock.h"
#include "TaskOutcome.h"

#include "core/records/EnumNames.h"
#include "ui/screens/history/HistoryRepeat.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QStringList>

namespace plovaxen::testing {

template <class E>
inline QString nameOf(E value) {
    // A string_view need not end in a zero byte, so its size is passed along.
    const std::string_view name = enumName(value);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Shares its fingerprint and alias with the default history entry of HistoryTestData.h, so the two
// describe the same device.
inline Device nearbyOffice() {
    return Device{.ip = QStringLiteral("192.168.1.20"), .port = 41286, .fingerprint = QStringLiteral("f-office"),
                  .alias = QStringLiteral("desk-pc"), .deviceType = DeviceType::windows};
}

// History repeat services that note what was sent or run here; `delay` holds each step on the
// fake clock so a test can take the page away meanwhile.
struct FakeHistoryRepeat {
    // The lambdas capture `this` and read the fields when they are called, so a test may set them
    // after construction. The object must stay in place, neither copied nor moved, while a service
    // can still run.
    FakeHistoryRepeat() {
        auto services = std::make_shared<HistoryRepeatServices>();
        services->toasts = toasts;
        services->sendMediaAction = [this](MediaAction action, Device device) -> QCoro::Task<bool> {
            co_await clock.sleep(delay);
            // Thrown after the delay but before anything is noted, so a failed send leaves `sent`
            // and `targets` unchanged.
            if (failure) std::rethrow_exception(failure);
            sent << QStringLiteral("%1 to %2").arg(nameOf(action), device.alias);
            targets << device;
            co_return true;
        };
        services->sendOpenUrl = [this](Device device, QString url) -> QCoro::Task<bool> {
            co_await clock.sleep(delay);
            sent << QStringLiteral("url %1 to %2").arg(url, device.alias);
            co_return true;
        };
        services->sendOpenFile = [this](QString fileId, QString name, Device device) -> QCoro::Task<bool> {
            co_await clock.sleep(delay);
            // For file id 7 named a.mp4 this notes "file 7 (a.mp4) to desk-pc". The values are
            // filled in together, so a "%1" inside a name is left as it is.
            sent << QStringLiteral("file %1 (%2) to %3").arg(fileId, name, device.alias);
            co_return true;
        };
        services->repeatHere = [this](MediaHistoryEntry entry) -> QCoro::Task<RepeatOutcome> {
            co_await clock.sleep(delay);
            if (failure) std::rethrow_exception(failure);
            ranHere << entry.command;
            co_return hereOutcome;
        };
        this->services = services;
    }

    // Runs the repeat of `request` to its end; `page` stands for the history page.
    void repeat(HistoryRepeatRequest request, QObject* page) {
        // QPointer turns null when the page is deleted, which lets a test remove the page during a
        // delayed step.
        auto outcome = startTask(repeatHistoryEntry(services, std::move(request), QPointer<QObject>(page)));
        QVERIFY(runUntil([&] { return outcome->done; }, 5000, &clock, Millis(50)));
    }

    std::optional<SnackbarEntry> toast() const { return toasts->state(); }

    FakeClock clock;
    Millis delay{0};
    // Null means success. It is read by sendMediaAction and repeatHere, not by the two services
    // that open a URL or a file.
    std::exception_ptr failure;
    RepeatOutcome hereOutcome{std::nullopt, true, std::nullopt};
    QStringList sent;
    QList<Device> targets;
    QList<MediaAction> ranHere;
    std::shared_ptr<SnackbarNotifier> toasts = std::make_shared<SnackbarNotifier>();
    std::shared_ptr<const HistoryRepeatServices> services;
};

}  // namespace plovaxen::testing
