#pragma once
// Access to the settings file, an INI-kind file: "[Section]" lines, each followed by
// "Key=Value" lines. Section and key names match without regard to case; blanks (line breaks
// included) around names and values are not part of them. An empty FileName means gSettingsFile.
// The file is Windows-1252 text with CRLF line ends; a file that starts with a UTF-8 or UTF-16LE
// byte-order mark is read and written in that encoding. Writes go through the runtime's
// whole-file save (rt::SaveWholeFile): never torn, and a shared file keeps its owner and bits.
//
// Reads come from a parsed copy kept per file, for the last few files read (KeptFileCount). The
// file is checked for changes (its stamp) at the first read of each user action (BeginAction) and
// otherwise at most every 100 ms, not at every read: a change made by another program is seen by
// the next action. The program's own writes are seen at once.
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace IniLib {

// The most characters of a value that a read returns (a 999-character buffer less its
// terminating null): a longer value is cut when read back.
inline constexpr qsizetype ValueChars = 998;

// A user action begins (a load, a refresh, a dialog's opening): the next read of each file
// checks whether another program changed it.
void BeginAction();
// How long a checked copy is trusted within one action (100 ms); tests make it long, to show
// that reads within an action do not look at the file.
void SetRecheckIntervalForTesting(std::chrono::nanoseconds interval);
// How many files have a parsed copy kept: the ones read last, never more than a few, however
// many files a long run reads.
size_t KeptFileCount();

// The value (at most its first 998 characters), or Default (without its trailing blanks and at
// most 998 characters) when the file, the section or the key is missing or the value is empty.
QString GetKeyValue(const QString& Section, const QString& Key, const QString& Default = {},
                    const QString& FileName = {});
// Replaces the key's value in place, or adds the key at the end of its section, or the
// section at the end of the file, or creates the file. A value that is already there leaves the
// file untouched. False when the file cannot be written or a name cannot be (CanWriteKey).
bool WriteKeyValue(const QString& Section, const QString& Key, const QString& Value,
                   const QString& FileName = {});
// Whether a name read back from the file would be the name written. A key that holds "=" or a
// line break, starts with "[" or ";" or is empty (blanks around it aside) would become another
// key, a section line or a comment; a section name with a line break would split its line.
// Every write refuses such a name (false) and leaves the file as it was.
bool CanWriteKey(const QString& Key);
bool CanWriteSection(const QString& Section);
// The name of the section that a line opens: "[", the name, "]", without the blanks around the
// line and the name; what follows the last "]" does not count. None for any other line.
std::optional<QStringView> SectionOfLine(QStringView line);
// Keys and values of one section, in the order they are to be written.
using KeyValues = std::vector<std::pair<QString, QString>>;
// Writes several keys of one section in one save of the file, so that it holds either all of
// them or, when it cannot be written, none (the file stays as it was; false). Replace: the
// section holds exactly these keys afterwards (every copy of it goes; the new one stands where
// the first stood, or at the end of the file). Otherwise each key is set as WriteKeyValue sets it
// and the section's other keys stay. A key given twice takes its last value.
bool WriteSection(const QString& Section, const KeyValues& Values, bool Replace,
                  const QString& FileName = {});
// Why the last write, WriteSection or DeleteSection of this thread that returned false failed.
QString LastWriteError();
// Removes the section line and all the lines of the section.
bool DeleteSection(const QString& Section, const QString& FileName = {});
// The section's key names ("name=value" lines, up to one with an empty name) in file order, as
// many as fit in a 1999-character list; nothing when the section is missing or has no keys.
std::optional<QStringList> Extract_Keys(const QString& Section, const QString& FileName = {});

} // namespace IniLib
