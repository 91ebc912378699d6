#include "core/notices/CommandNoticeListener.h"

namespace plovaxen {

void onCommandNotice(const std::optional<CommandNotice>& previous, const std::optional<CommandNotice>& next,
                     const CommandNoticeHandlers& handlers) {
    if (!next) return;
    if (previous && previous->id == next->id) return;
    if (next->code == QStringLiteral("accessibilityNotPermitted") && handlers.hasNavigator()) {
        handlers.accessibilityNotPermitted();
        return;
    }
    handlers.showToast(next->message, next->isError);
}

}  // namespace plovaxen
