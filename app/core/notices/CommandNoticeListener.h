#pragma once

#include "core/notices/CommandNotice.h"

#include <functional>
#include <optional>

namespace plovaxen {

// What the root application lends the listener of command notices.
struct CommandNoticeHandlers {
    std::function<bool()> hasNavigator;              // a window with screens exists
    std::function<void()> accessibilityNotPermitted;  // the platform's follow-up for that code
    std::function<void(const QString& message, bool isError)> showToast;
};

// Reacts to one change of the command-notice state: a notice not seen before becomes a toast
// (error or info), except that a notice with the code "accessibilityNotPermitted" runs the
// platform's follow-up instead while a window with screens exists.
void onCommandNotice(const std::optional<CommandNotice>& previous, const std::optional<CommandNotice>& next,
                     const CommandNoticeHandlers& handlers);

}  // namespace plovaxen
