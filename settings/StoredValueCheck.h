#pragma once
// Stored values that a reader cannot use. The settings file is edited by hand and registry
// values can be damaged: a value that does not convert to its key's type, or lies outside the
// key's range, is reported once per start, naming where it is, the value and the default used,
// and the reader goes on with that default. Nothing is written back. The registry's hand-over
// sections between programs ("Activity", "Exporting") are not settings and are left as read.
#include "settings/SettingsKeys.h"
#include <QString>

namespace SettingsKeys {

// True when text is a value of the key's type inside its range.
bool IsUsable(const Key& key, const QString& text);

// The value as read (stored text, or def when nothing is stored); def in place of a value that
// is not usable, after the one message of this start about it. file: where a file key was read
// ("" for the settings file).
QString Checked(const Key& key, const QString& suffix, const QString& value, const QString& def,
                const QString& file = {});

// A new start: values reported before are reported again when met.
void ForgetReportedValues();

} // namespace SettingsKeys
