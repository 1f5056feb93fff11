#include "app/Twips.h"

#include <algorithm>
#include <cmath>

namespace twips {

namespace {

// Qt's own limit for widget coordinates; far outside any screen, and safe to convert to int.
constexpr double kMaxPixels = 16777215.0;

} // namespace

int ToPixels(double nTwips, double nDpi)
{
    double nPixels = std::round(nTwips * nDpi / kPerInch);
    if (std::isnan(nPixels))
        return 0;
    return static_cast<int>(std::clamp(nPixels, -kMaxPixels, kMaxPixels));
}

double FromPixels(int nPixels, double nDpi)
{
    return std::round(nPixels * kPerInch / nDpi);
}

int32_t CentredStart(double nScreen, double nWindow)
{
    // nearbyint rounds in the program's rounding mode, which is never changed from the default,
    // to nearest with a half going to the even neighbour (2.5 gives 2, 3.5 gives 4).
    const double nDiff = std::nearbyint(nScreen - nWindow);
    // Integer division truncates toward zero: -5 gives -2, not -3.
    return static_cast<int32_t>(static_cast<int64_t>(nDiff) / 2);
}

} // namespace twips
