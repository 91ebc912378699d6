/*
 * Builds the texts that the channel exceptions report through what(). Each text is composed in the
 * base-class initialiser, before the members exist, so the parameters are read there first and
 * moved into the members afterwards.
 */
#include "core/channel/ChannelErrors.h"

namespace plovaxen {
namespace {

// An absent and an empty message read the same: "open failed with denied", without a dangling
// colon.
std::string describeError(const QString& method, const QString& code, const std::optional<QString>& message) {
    QString text = method + QStringLiteral(" failed with ") + code;
    if (message && !message->isEmpty()) text += QStringLiteral(": ") + *message;
    return text.toStdString();
}

}  // namespace

MessageCodecError::MessageCodecError(const QString& message) : std::runtime_error(message.toStdString()) {}

PlatformChannelError::PlatformChannelError(QString method, QString code, std::optional<QString> message,
                                           QVariant details)
    : std::runtime_error(describeError(method, code, message)),
      method_(std::move(method)),
      code_(std::move(code)),
      message_(std::move(message)),
      details_(std::move(details)) {}

// Both names go into one arg() call, so a "%2" inside a method name is not substituted again.
MissingPluginError::MissingPluginError(QString channel, QString method)
    : std::runtime_error(
          QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channel).toStdString()),
      channel_(std::move(channel)),
      method_(std::move(method)) {}

}  // namespace plovaxen
