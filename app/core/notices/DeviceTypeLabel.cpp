/*
 * Indexes the translated names by the enumerator's value, so both must keep the same order.
 */
#include "core/notices/DeviceTypeLabel.h"

#include "i18n/Translations.h"

namespace plovaxen {

QString deviceTypeLabel(DeviceType type) {
    const QStringList names = currentTranslations().deviceTypeNames();
    const auto index = qsizetype(type);
    return index < names.size() ? names[index] : QString();
}

}  // namespace plovaxen
