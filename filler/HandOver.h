#pragma once
// Section "Activity" of the registry store: the values Kalvendo hands over for one run.
#include <QString>

namespace HandOver {

// The section's key, under the application name both programs share.
QString KeyPath();
// The value's text; empty when it or the section is missing.
QString Read(const QString& name);
// Deletes the whole section; false when it was not there or the store could not be written.
bool Delete();

} // namespace HandOver
