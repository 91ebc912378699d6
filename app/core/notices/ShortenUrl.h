#pragma once

#include <QString>

namespace plovaxen {

// A URL as short as a toast or a history row wants it: without a leading "http://" or
// "https://" and a following "www." (in any letter case), and without one trailing "/" when at
// least two characters remain. The URL unchanged when nothing would remain.
QString shortenUrl(const QString& url);

}  // namespace plovaxen
