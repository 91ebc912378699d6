#pragma once

#include <array>

namespace plovaxen::color {

// The CAM16 viewing conditions every colour of the engine is seen under: a D65 white point,
// an average surround, an adapting luminance of a mid-grey at 200 lux and an L* 50 background.
struct ViewingConditions {
    double n = 0;
    double aw = 0;
    double nbb = 0;
    double ncb = 0;
    double c = 0;
    double nc = 0;
    std::array<double, 3> rgbD{};
    double fl = 0;
    double fLRoot = 0;
    double z = 0;

    static const ViewingConditions& standard();
};

}  // namespace plovaxen::color
