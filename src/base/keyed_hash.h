// A keyed hash of short texts, for tables that a source fills with names of its choosing: without
// the key no one can write names that all fall on one slot and make every lookup walk all of them.
// SipHash-1-3 (Aumasson and Bernstein), the hash Rust's and Python's tables use for the same end;
// written here because the assembler needs nothing beyond the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zoltas {

struct HashKey {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

// A key from the system's random source, different in every run.
[[nodiscard]] HashKey randomHashKey();

namespace detail {

constexpr std::uint64_t rotate(std::uint64_t x, int bits) {
    return (x << bits) | (x >> (64 - bits));
}

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    constexpr void round() {
        v0 += v1;
        v1 = rotate(v1, 13) ^ v0;
        v0 = rotate(v0, 32);
        v2 += v3;
        v3 = rotate(v3, 16) ^ v2;
        v0 += v3;
        v3 = rotate(v3, 21) ^ v0;
        v2 += v1;
        v1 = rotate(v1, 17) ^ v2;
        v2 = rotate(v2, 32);
    }
    constexpr void absorb(std::uint64_t word) {
        v3 ^= word;
        round();
        v0 ^= word;
    }
};

}  // namespace detail

// SipHash-1-3 of the bytes of `text`, each first passed through `fold` (so that texts a table
// takes for equal hash alike).
template <typename Fold>
[[nodiscard]] constexpr std::uint64_t sipHash13(std::string_view text, const HashKey& key,
                                                Fold fold) {
    detail::SipState state{key.k0 ^ 0x736f6d6570736575u, key.k1 ^ 0x646f72616e646f6du,
                           key.k0 ^ 0x6c7967656e657261u, key.k1 ^ 0x7465646279746573u};
    // Eight bytes to a word, the first in the lowest bits, whatever the machine's order.
    const auto word = [&](std::size_t at, std::size_t count) {
        std::uint64_t w = 0;
        for (std::size_t k = 0; k < count; ++k) {
            w |= static_cast<std::uint64_t>(static_cast<unsigned char>(fold(text[at + k])))
                 << (8 * k);
        }
        return w;
    };
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        state.absorb(word(at, 8));
    }
    state.absorb(word(at, text.size() - at) | (static_cast<std::uint64_t>(text.size()) << 56));
    state.v2 ^= 0xFF;
    state.round();
    state.round();
    state.round();
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

}  // namespace zoltas
