/*
 * Gathers the key/value pairs of one section in values_ and hands them to IniLib::WriteSection in
 * one save. Each key passed in is checked against the section fixed at construction. Set records a
 * given value, while Keep copies what the file holds now. Replace and Update both go through
 * Commit, which turns a failed save into error 75.
 */
#include "settings/SectionWrite.h"
#include "platform/runtime/RuntimeError.h"
#include "settings/Globals.h"
#include <QDir>

namespace SettingsKeys {

SectionWrite::SectionWrite(const Key& keyOfSection, const QString& File)
    : section_(QLatin1String(keyOfSection.section)), file_(File) {
    // The constructor's key is checked too, so a registry key raises errInvalidCall before
    // anything is gathered.
    Check(keyOfSection);
}

void SectionWrite::Check(const Key& key) const {
    // Section names match without case, as IniLib matches them, so a key of "settings" belongs
    // with "Settings".
    if (key.store != Store::File || section_.compare(QLatin1String(key.section), Qt::CaseInsensitive) != 0)
        rt::Raise(rt::errInvalidCall);
}

void SectionWrite::Set(const Key& key, const QString& value, const QString& suffix) {
    Check(key);
    values_.emplace_back(key.Name(suffix), value);
}

void SectionWrite::Keep(const Key& key, const QString& suffix) {
    Check(key);
    // An empty value reads as a missing one: nothing to keep.
    const QString stored = IniLib::GetKeyValue(section_, key.Name(suffix), QString(), file_);
    if (!stored.isEmpty()) values_.emplace_back(key.Name(suffix), stored);
}

void SectionWrite::Commit(bool replace) const {
    // LastWriteError is per thread and describes the last failed write, so it is read straight
    // after the failure. The empty-file fallback to gSettingsFile only affects the message.
    if (!IniLib::WriteSection(section_, values_, replace, file_))
        rt::Raise(75,
                  QStringLiteral("Path/File access error: the settings file \"%1\" could not be saved: %2")
                      .arg(QDir::toNativeSeparators(file_.isEmpty() ? gSettingsFile : file_),
                           IniLib::LastWriteError()));
}

void SectionWrite::Replace() const {
    Commit(true);
}

void SectionWrite::Update() const {
    Commit(false);
}

} // namespace SettingsKeys
