#pragma once

#include "core/channel/MethodCodec.h"
#include "core/records/MediaAction.h"
#include "core/records/MediaHistoryEntry.h"
#include "core/records/MediaState.h"
#include "i18n/AppLocale.h"

#include <QMetaType>

// Application types that several tests use as columns of their data tables.
Q_DECLARE_METATYPE(plovaxen::AppLocale)
Q_DECLARE_METATYPE(plovaxen::MediaAction)
Q_DECLARE_METATYPE(plovaxen::MediaHistoryEntry)
Q_DECLARE_METATYPE(plovaxen::MediaState)
Q_DECLARE_METATYPE(plovaxen::MethodResult)
