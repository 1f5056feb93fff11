#pragma once
// Twips (1/1440 inch) and the window system's device-independent pixels. The window keeps its
// stored position in twips; Qt places windows in pixels of the screen's logical resolution.

#include <cstdint>

namespace twips {

constexpr double kPerInch = 1440.0;

// nTwips as pixels at nDpi logical dots per inch, rounded to the nearest pixel. Values beyond
// what a window position can hold are clamped; a value that is not a number gives 0.
int ToPixels(double nTwips, double nDpi);

// nPixels as twips at nDpi, rounded to whole twips.
double FromPixels(int nPixels, double nDpi);

// The start of a window of nWindow twips centred on a screen of nScreen twips: the difference
// taken to the nearest whole number (a half going to the even neighbour), then halved with the
// remainder dropped toward zero.
int32_t CentredStart(double nScreen, double nWindow);

} // namespace twips
