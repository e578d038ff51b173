#pragma once

// Report geometry is kept in millimetres. Layouts designed on screen give pixels at 96 dpi and
// fonts give points; these convert between them and device dots.
namespace report::units {

inline constexpr double kMmPerInch = 25.4;
inline constexpr double kScreenDpi = 96.0;
inline constexpr double kPointsPerInch = 72.0;

constexpr double PxToMm(double px)
{
    return px * kMmPerInch / kScreenDpi;
}
constexpr double MmToPx(double mm)
{
    return mm * kScreenDpi / kMmPerInch;
}
constexpr double PtToMm(double pt)
{
    return pt * kMmPerInch / kPointsPerInch;
}
constexpr double MmToPt(double mm)
{
    return mm * kPointsPerInch / kMmPerInch;
}
// Millimetres to dots of a device of the given resolution, and back.
constexpr double MmToDots(double mm, double dpi)
{
    return mm * dpi / kMmPerInch;
}
constexpr double DotsToMm(double dots, double dpi)
{
    return dots * kMmPerInch / dpi;
}

} // namespace report::units
