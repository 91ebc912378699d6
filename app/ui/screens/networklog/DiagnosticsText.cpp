#include "ui/screens/networklog/DiagnosticsText.h"

#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include <type_traits>

namespace plovaxen {
namespace {

QString fieldText(const QString& value) { return value; }
QString fieldText(int value) { return QString::number(value); }
QString fieldText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString fieldText(ThemeMode mode) { return QStringLiteral("ThemeMode.") + themeModeName(mode); }
QString fieldText(AppLocale locale) { return QStringLiteral("AppLocale.") + appLocaleName(locale); }
QString fieldText(const QColor& color) {
    return QStringLiteral("Color(0x%1)").arg(color.rgba(), 8, 16, QLatin1Char('0'));
}
QString fieldText(const QStringList& list) { return u'[' + list.join(QStringLiteral(", ")) + u']'; }
template <class T>
QString fieldText(const std::optional<T>& value) {
    return value ? fieldText(*value) : QStringLiteral("null");
}

}  // namespace

QString bracketedTime(const QString& timeText) { return u'[' + timeText + u']'; }

QString formatLogLine(const QString& timeText, const QString& text) { return bracketedTime(timeText) + u' ' + text; }

QString braceText(const TextFields& fields) {
    QStringList pairs;
    pairs.reserve(fields.size());
    for (const auto& [key, value] : fields) pairs << key + QStringLiteral(": ") + value;
    return u'{' + pairs.join(QStringLiteral(", ")) + u'}';
}

QString settingsSummaryText(const SettingsState& settings) {
    TextFields fields;
    boost::mp11::mp_for_each<boost::describe::describe_members<SettingsState, boost::describe::mod_public>>(
        [&](auto member) { fields.append({QLatin1String(member.name), fieldText(settings.*member.pointer)}); });
    return braceText(fields);
}

QString commandLineText(const QString& executablePath, const QStringList& arguments) {
    return arguments.isEmpty() ? executablePath : executablePath + u' ' + arguments.join(u' ');
}

QString copiedInfoText(const QList<InfoRow>& rows) {
    QStringList blocks;
    blocks.reserve(rows.size());
    for (const InfoRow& row : rows) blocks << row.label + u'\n' + row.value;
    return blocks.join(QStringLiteral("\n\n"));
}

}  // namespace plovaxen
