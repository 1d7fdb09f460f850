#pragma once
// A hash for short texts such as 12-character record IDs, looked up hundreds of times per load:
// four characters at a time, mixed by a multiply, much cheaper than Qt's general string hash.
#include <QString>
#include <QStringView>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace rt {

inline std::uint64_t ShortTextHash(QStringView text) {
    const QChar* c = text.data();
    const qsizetype n = text.size();
    std::uint64_t h = static_cast<std::uint64_t>(n) * 0x9E3779B97F4A7C15ULL;
    for (qsizetype i = 0; i < n; i += 4) {
        std::uint64_t word = 0;
        for (qsizetype k = i; k < n && k < i + 4; ++k)
            word = (word << 16) | c[k].unicode();
        h = std::rotl((h ^ word) * 0x9E3779B97F4A7C15ULL, 29);
    }
    return h ^ (h >> 32);
}

// For std::unordered_map and std::unordered_set keyed by QString.
struct ShortTextHasher {
    std::size_t operator()(const QString& text) const {
        return static_cast<std::size_t>(ShortTextHash(text));
    }
};

} // namespace rt
