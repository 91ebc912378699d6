#pragma once

namespace plovaxen {

// The one method channel between the application and its host program.
inline constexpr auto kHostChannelName = "plovaxen.velmor/windows";

}  // namespace plovaxen
