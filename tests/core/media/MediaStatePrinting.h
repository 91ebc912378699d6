#pragma once

#include "core/records/MediaState.h"

#include <boost/json.hpp>

#include <QtTest>

namespace plovaxen {

// Failed comparisons print the state in its JSON form.
inline char* toString(const MediaState& state) {
    return QTest::toString(QString::fromStdString(boost::json::serialize(toJson(state))));
}

}  // namespace plovaxen
