// The cipher's initial P-array and S-boxes, as its published definition gives them.
#pragma once

#include <cstdint>

namespace core::crypto {

extern const uint32_t kBlowfishInitP[18];
extern const uint32_t kBlowfishInitS[4][256];

} // namespace core::crypto
