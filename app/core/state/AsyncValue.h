#pragma once

#include "core/state/Notifier.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace plovaxen {

// What watchers of an asynchronous value see: loading, then the value or the error.
template <class T>
struct AsyncValue {
    enum class Status { loading, data, error };
    Status status = Status::loading;
    std::optional<T> value;
    QString error;
    bool operator==(const AsyncValue&) const = default;
};

// A provider value that loads once, asynchronously, on first use.
template <class T>
class FutureNotifier : public Notifier<AsyncValue<T>> {
public:
    explicit FutureNotifier(std::function<QCoro::Task<T>()> load) { start(std::move(load)); }

private:
    QCoro::Task<> start(std::function<QCoro::Task<T>()> load) {
        auto alive = alive_;
        AsyncValue<T> result;
        try {
            T value = co_await load();
            result = {AsyncValue<T>::Status::data, std::move(value), {}};
        } catch (const std::exception& error) {
            result = {AsyncValue<T>::Status::error, std::nullopt, QString::fromUtf8(error.what())};
        }
        if (*alive) this->setState(std::move(result));
    }

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

public:
    ~FutureNotifier() override { *alive_ = false; }
};

}  // namespace plovaxen
