#pragma once
// Texts as hash keys, hashed by code of our own. Qt 6.4's hash of a text of 9 to 16 characters
// (an ACT! ID has 12) leaves the processor's wide vector registers in a state that slows the
// following ordinary vector instructions on processors with 256-bit AES: each look-up then costs
// some hundred nanoseconds instead of a few. A load looks up every activity's IDs several times.
#include <QString>
#include <QStringView>
#include <cstddef>

namespace rt {

// A hash of the text's UTF-16 code units.
size_t HashText(QStringView text, size_t seed = 0) noexcept;

// A QString that hashes with HashText: a key of QHash and QSet, compared as QString compares.
class TextKey : public QString {
public:
    using QString::QString;
    TextKey(const QString& text) : QString(text) {} // implicit: look-ups take plain texts
    TextKey(QString&& text) : QString(std::move(text)) {}
};

inline size_t qHash(const TextKey& key, size_t seed = 0) noexcept {
    return HashText(key, seed);
}

} // namespace rt
