#pragma once

#include <QColor>

// The colours of the application's dark look: opaque sRGB, whole components out of 255.
// Sizes, paddings and fonts are set by each view where it is used; a view that needs a
// translucent variant applies its own alpha.
namespace DS {

inline constexpr QColor background { 15, 23, 42 };
inline constexpr QColor surface { 30, 41, 59 };
inline constexpr QColor accent { 14, 165, 233 };
inline constexpr QColor textPrimary { 241, 245, 249 };
inline constexpr QColor textSecondary { 100, 116, 139 };
inline constexpr QColor separator { 51, 65, 85 };

} // namespace DS
