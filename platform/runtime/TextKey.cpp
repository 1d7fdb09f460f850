/*
 * Hashes a text's UTF-16 bytes eight at a time, folding each word into a 64-bit value with Mix,
 * then applying one final multiply and shift.
 */
#include "platform/runtime/TextKey.h"
#include <cstdint>
#include <cstring>

namespace rt {

namespace {

std::uint64_t Mix(std::uint64_t h, std::uint64_t part) {
    h = (h ^ part) * 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 31);
}

} // namespace

size_t HashText(QStringView text, size_t seed) noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.utf16());
    size_t left = static_cast<size_t>(text.size()) * sizeof(char16_t);
    // Mixing in the byte length first keeps apart texts whose zero-padded last words match, such
    // as "a" and "a\0".
    std::uint64_t h = Mix(seed ^ 0x9E3779B97F4A7C15ull, left);
    for (; left >= 8; left -= 8, bytes += 8) {
        std::uint64_t part;
        std::memcpy(&part, bytes, 8);
        h = Mix(h, part);
    }
    if (left > 0) {
        std::uint64_t part = 0;
        std::memcpy(&part, bytes, left);
        h = Mix(h, part);
    }
    return static_cast<size_t>(h * 0x94D049BB133111EBull ^ (h >> 29));
}

} // namespace rt
