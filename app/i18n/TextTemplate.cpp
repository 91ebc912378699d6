/*
 * Fills numbered placeholders in a text by copying it character by character and swapping in
 * arguments where a valid number stands in braces.
 */
#include "i18n/TextTemplate.h"

namespace plovaxen {

QString fillTemplate(const QString& pattern, std::initializer_list<QString> arguments) {
    QString result;
    result.reserve(pattern.size());
    qsizetype position = 0;
    while (position < pattern.size()) {
        const QChar c = pattern[position];
        if (c == u'{') {
            qsizetype end = position + 1;
            while (end < pattern.size() && pattern[end].isDigit()) {
                ++end;
            }
            bool isNumber = false;
            // At least one digit and a closing brace are required, so "{}" and "{1" stay literal.
            // A number too large to convert leaves isNumber false.
            const qsizetype number = end > position + 1 && end < pattern.size() && pattern[end] == u'}'
                ? QStringView(pattern).sliced(position + 1, end - position - 1).toLongLong(&isNumber)
                : 0;
            if (isNumber && number >= 1 && number <= static_cast<qsizetype>(arguments.size())) {
                result += *(arguments.begin() + (number - 1));
                position = end + 1;
                continue;
            }
        }
        // Only the brace itself is copied on a miss, and scanning resumes right behind it: "{{1}"
        // yields "{" followed by the first argument.
        result += c;
        ++position;
    }
    return result;
}

}  // namespace plovaxen
