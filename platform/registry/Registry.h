#pragma once
// The per-user registry store: keys named by backslash-separated paths, each holding named text
// values. Key paths and value names match without regard to case; an empty value is a value.
// One SQLite file per user, read and written by every program of the suite at the same time;
// each operation is its own short transaction.
#include <QString>
#include <optional>

namespace reg {

// The per-user area under "Software\" where programs of the suite keep their settings.
inline QString ProgramSettingsArea() {
    return QStringLiteral("Kalvendo Software");
}

// The store's file: $KALVENDO_REGISTRY when set, else $XDG_CONFIG_HOME/kalvendo/registry.sqlite
// (~/.config when XDG_CONFIG_HOME is unset). Read again by every operation.
QString StorePath();

// Why the store cannot be opened and written ("" when it can): a folder in the file's place, a
// file that is no store, a store that is read-only or locked. The operations below then fail
// quietly; the caller decides whether to tell the user.
QString StoreProblem();

// Why the last SetValue, DeleteValue or DeleteKey of this thread failed to write the store (a
// store that cannot be opened, a full disk...); "" when it did not fail. A value or key that was
// not there to delete is no failure.
QString WriteProblem();

// Stores the value, creating the key when it is missing. False when the store cannot be written.
bool SetValue(const QString& keyPath, const QString& name, const QString& value);
// The stored text ("" for an empty value), or nothing when the key or the value is missing.
std::optional<QString> GetValue(const QString& keyPath, const QString& name);
// True when the value was there and is deleted.
bool DeleteValue(const QString& keyPath, const QString& name);
// Deletes the key with its values and its subkeys; true when the key was there.
// The root (an empty path) is never deleted.
bool DeleteKey(const QString& keyPath);

} // namespace reg
