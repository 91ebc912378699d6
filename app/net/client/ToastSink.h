#pragma once

#include <QString>

namespace plovaxen {

enum class ToastType { info, error };

// Where the requesting side reports outcomes to the user: the toasts of the interface.
class ToastSink {
public:
    virtual ~ToastSink() = default;
    virtual void showToast(const QString& text, ToastType type) = 0;
};

}  // namespace plovaxen
