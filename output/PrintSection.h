#pragma once
// The settings file's section [Print]: every key with the default each reader takes. The page
// setup shows a footer and other sizes before its first OK than the printing assumes, so the
// two readers have defaults of their own.
#include <QString>
#include <cstdint>

namespace PrintSection {

enum class Reader { Printing, PageSetup };

// Indexed keys: the stem followed by the index (0 header, left margin, row limit; 1 footer,
// top and bottom margin, column limit).
QString Key(const char* stem, int index);

// The stored value, or the reader's default when missing or empty. Unknown keys raise error 5.
QString Get(const QString& key, Reader reader = Reader::Printing);
// False when the settings file cannot be written.
bool Set(const QString& key, const QString& value);

// Truth values as stored ("True"/"False", or a number); raises Type mismatch otherwise.
bool ToBool(const QString& text);
QString FromBool(bool value);

// A margin in inches as typed, in the user's number format or with a decimal point.
double Inches(const QString& text);

} // namespace PrintSection
