#pragma once

#include "figures/publishedtypes.h"

// The look a jumper drawing starts with; the window's jumpers keep it, and drawings of the
// card's jumpers elsewhere (a printed sheet) take it from here.
namespace jumperlook {
constexpr TColor kBaseColor = clGray;
constexpr TColor kJumperColor = clMaroon;
constexpr TColor kPinColor = clYellow;
constexpr SetupCtrls::TBorderStyle kBorderStyle = SetupCtrls::bsSingle;
} // namespace jumperlook
