/*
 * Fills each 64-bit key half from two std::random_device draws, one shifted up 32 bits.
 */
#include "base/keyed_hash.h"

#include <random>

namespace zoltas {

HashKey randomHashKey() {
    std::random_device source;
    const auto draw = [&] {
        return (static_cast<std::uint64_t>(source()) << 32) ^ static_cast<std::uint64_t>(source());
    };
    return {draw(), draw()};
}

}  // namespace zoltas
