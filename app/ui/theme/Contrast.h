#pragma once

// Contrast between tones (L*), as the WCAG contrast ratio of their luminances: 1 (none) to 21
// (black on white).
namespace plovaxen::color {

double contrastRatioOfTones(double toneA, double toneB);

// The lightest tone below / darkest tone above `tone` with at least `ratio` against it, with a
// margin of 0.4 tone against rounding; -1 when no tone in 0..100 reaches the ratio.
double lighterTone(double tone, double ratio);
double darkerTone(double tone, double ratio);

// The tone a foreground needs on a background of bgTone to reach `ratio`: lighter or darker,
// whichever reaches it (or comes closest), preferring light text on backgrounds darker than
// tone 60.
double foregroundTone(double bgTone, double ratio);

}  // namespace plovaxen::color
