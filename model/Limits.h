#pragma once

#include <cstdint>

// The limits of a model: states, elements, characteristics and sweep steps are 16-bit counts up to 2000.
inline constexpr std::uint16_t kMaxCount = 2000;
inline constexpr std::uint16_t kMinSize = 2;
inline constexpr std::uint16_t kDefaultSize = 3;
inline constexpr std::uint16_t kDefaultSteps = 5;
