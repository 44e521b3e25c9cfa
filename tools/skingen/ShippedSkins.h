#pragma once
#include <vector>

#include "SkinStyle.h"

namespace skingen {

// The name of the skin the windows fall back to; it must always be shipped.
inline constexpr const char* FallbackSkinName = "Trans(white_small)";

// The skins installed with the program: the translucent fallback, a dark one and a light opaque one.
std::vector<TSkinStyle> ShippedSkins();

}  // namespace skingen
