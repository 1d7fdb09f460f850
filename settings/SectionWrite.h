#pragma once
// The keys of one section of the settings file, gathered first and then written in one save:
// afterwards the file holds all of them, or, when it cannot be written, the section as it was.
// A dialog checks its values, gathers them here and writes once, so that a failure never leaves
// half a section behind.
#include "settings/IniLib.h"
#include "settings/SettingsKeys.h"
#include <QString>

namespace SettingsKeys {

class SectionWrite {
public:
    // The section of the key (a key of the settings file); File "" is the settings file.
    explicit SectionWrite(const Key& keyOfSection, const QString& File = {});

    // The key gets the value. A key of another section raises error 5.
    void Set(const Key& key, const QString& value, const QString& suffix = {});
    void Set(const Key& key, int n, const QString& value) { Set(key, value, QString::number(n)); }
    // The key keeps what the file holds now, and stays missing when it holds nothing: for a
    // control that was never loaded, whose state is nobody's value.
    void Keep(const Key& key, const QString& suffix = {});
    void Keep(const Key& key, int n) { Keep(key, QString::number(n)); }

    // The section holds exactly the gathered keys afterwards. Raises error 75 naming the file and
    // the reason when it cannot be written (then it is as it was).
    void Replace() const;
    // The gathered keys get their values; the section's other keys stay. Error 75 as above.
    void Update() const;

private:
    void Check(const Key& key) const;
    void Commit(bool replace) const;

    QString section_;
    QString file_;
    IniLib::KeyValues values_;
};

} // namespace SettingsKeys
