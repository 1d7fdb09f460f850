#pragma once
// Reading the settings file's section [Print] (its keys are in SettingsKeys): the defaults that
// differ between the printing and the page setup, and the stored forms of truth values and
// margins.
#include "settings/SettingsKeys.h"
#include <QString>

namespace PrintSection {

enum class Reader { Printing, PageSetup };

// The key as the reader reads it for the title or limit index (the page setup's footer text
// and size have defaults of their own).
const SettingsKeys::Key& ForReader(const SettingsKeys::Key& key, int index, Reader reader);
QString ReadAs(const SettingsKeys::Key& key, int index, Reader reader = Reader::Printing);
// Margin<index> as stored, or 0.25 in the user's number format.
QString Margin(int index);

// Truth values as stored ("True"/"False", or a number); raises Type mismatch otherwise.
bool ToBool(const QString& text);
QString FromBool(bool value);

// A margin in inches as typed, in the user's number format or with a decimal point.
double Inches(const QString& text);

} // namespace PrintSection
