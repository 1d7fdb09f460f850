// The holidays file: any bytes parse, and the file written from what was read reads back the
// same, so that a save after an edit keeps every line it did not touch.
#include "fuzz/FuzzCheck.h"
#include "schedule/HolidaysFile.h"
#include "settings/Cp1252.h"
#include <cstdint>

namespace {
bool Same(const HolidaysFile::Contents& a, const HolidaysFile::Contents& b) {
    if (a.beforeHeader != b.beforeHeader || a.keptFirst != b.keptFirst ||
        a.holidays.size() != b.holidays.size())
        return false;
    for (size_t i = 0; i < a.holidays.size(); ++i) {
        const auto &x = a.holidays[i], &y = b.holidays[i];
        if (x.date != y.date || x.description != y.description || x.keptAfter != y.keptAfter) return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const HolidaysFile::Contents first = HolidaysFile::Parse(cp1252::Decode(bytes));
    const QByteArray written = HolidaysFile::Bytes(first);
    // One section line, whatever the file held: none, one, or several.
    int sections = 0;
    for (const HolidaysFile::Line& line : HolidaysFile::SplitLines(cp1252::Decode(written)))
        sections += HolidaysFile::IsSectionLine(line.text);
    FUZZ_CHECK(sections == 1);
    const HolidaysFile::Contents second = HolidaysFile::Parse(cp1252::Decode(written));
    // What the code page cannot hold is written as '?', once; after that nothing changes.
    FUZZ_CHECK(HolidaysFile::Bytes(second) == written);
    if (cp1252::Encode(cp1252::Decode(bytes)) == bytes) {
        FUZZ_CHECK(Same(first, second));
    }
    return 0;
}
