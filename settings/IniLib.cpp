#include "IniLib.h"
#include "Cp1252.h"
#include "Globals.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/FileSave.h"
#include "platform/runtime/FileStamp.h"
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <atomic>
#include <list>
#include <mutex>
#include <optional>
#include <time.h>
#include <unordered_map>
#include <vector>

namespace IniLib {

namespace {

constexpr qsizetype kKeyListChars = 1999; // what is offered of the 2000-character key list

bool IsBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\v' || u == '\f' || u == '\r' || u == '\n';
}

QStringView Trim(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// A line break inside a name or value would split its line and change what the file says.
// Trimmed after the breaks became blanks, so that a name ending in one is the same name.
QString Clean(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return Trim(out).toString();
}

// What a read gives for a missing value: the default without its trailing blanks, cut as a
// value is.
QString DefaultOf(const QString& def) {
    qsizetype e = def.size();
    while (e > 0 && IsBlank(def[e - 1]))
        --e;
    e = qMin(e, ValueChars);
    return e == def.size() ? def : def.left(e);
}

// The case-folded code point at i, advancing i. Not for ASCII, which the callers fold inline.
char32_t FoldWide(QStringView s, qsizetype& i) {
    const char16_t u = s[i++].unicode();
    if (QChar::isHighSurrogate(u) && i < s.size() && QChar::isLowSurrogate(s[i].unicode()))
        return QChar::toCaseFolded(QChar::surrogateToUcs4(u, s[i++].unicode()));
    return QChar::toCaseFolded(char32_t(u));
}

inline char32_t FoldAt(QStringView s, qsizetype& i) {
    const char16_t u = s[i].unicode();
    if (u >= 0x80) return FoldWide(s, i);
    ++i;
    return (u >= 'A' && u <= 'Z') ? char32_t(u + 32) : char32_t(u);
}

size_t FoldedHash(QStringView s) noexcept {
    size_t h = 1469598103934665603ull;
    for (qsizetype i = 0; i < s.size();) {
        h ^= FoldAt(s, i);
        h *= 1099511628211ull;
    }
    return h;
}

bool FoldedEqual(QStringView a, QStringView b) noexcept {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (FoldAt(a, i) != FoldAt(b, j)) return false;
    return i == a.size() && j == b.size();
}

// A name as a hash key that matches without regard to case; a look-up needs no lower-cased
// copy of the caller's name.
struct CiKey {
    QStringView name;
};
bool operator==(CiKey a, CiKey b) noexcept {
    return FoldedEqual(a.name, b.name);
}
size_t qHash(CiKey k, size_t seed = 0) noexcept {
    return FoldedHash(k.name) ^ seed;
}

// A "name=value" line; comment lines (";...") and lines without "=" hold no key.
struct IniEntry {
    QStringView name;      // in Doc::text
    QStringView fullValue; // in Doc::text, trimmed
    QString value;         // at most ValueChars, as a read returns it
    int line;
};

struct IniSection {
    QStringView name;
    int header; // its "[name]" line
    int end;    // the next section's line, or the line count
    std::vector<IniEntry> entries;
    QHash<CiKey, int> keys; // first entry of each name
};

// How the file's bytes are text. A file that starts with a byte-order mark is read and
// written back in that encoding; any other file is in the 8-bit code page.
enum class Encoding { Ansi, Utf8, Utf16LE };

// The parsed file. Names and lines are views into text, which moves with the Doc.
struct Doc {
    Encoding encoding = Encoding::Ansi;
    QString text;
    std::vector<QStringView> lines;
    std::vector<IniSection> sections;
    QHash<CiKey, int> index; // first section of each name

    const IniSection* Find(QStringView name) const {
        const auto it = index.constFind(CiKey{name});
        return it == index.constEnd() ? nullptr : &sections[size_t(*it)];
    }
    const QString* Value(QStringView section, QStringView key) const {
        const IniSection* s = Find(section);
        if (!s) return nullptr;
        const auto it = s->keys.constFind(CiKey{key});
        return it == s->keys.constEnd() ? nullptr : &s->entries[size_t(*it)].value;
    }
    std::vector<QString> Lines() const {
        std::vector<QString> out;
        out.reserve(lines.size());
        for (const QStringView l : lines)
            out.push_back(l.toString());
        return out;
    }
};

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");

QString Decode(const QByteArray& bytes, Encoding& encoding) {
    if (bytes.startsWith(kUtf8Bom)) {
        encoding = Encoding::Utf8;
        return QString::fromUtf8(QByteArrayView(bytes).sliced(kUtf8Bom.size()));
    }
    if (bytes.startsWith(kUtf16LeBom)) {
        encoding = Encoding::Utf16LE;
        QStringDecoder decode(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        return decode(QByteArrayView(bytes).sliced(kUtf16LeBom.size()));
    }
    encoding = Encoding::Ansi;
    return cp1252::Decode(bytes);
}

QByteArray Encode(const QString& text, Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8:
        return kUtf8Bom + text.toUtf8();
    case Encoding::Utf16LE: {
        QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
        return kUtf16LeBom + QByteArray(encode(text));
    }
    case Encoding::Ansi:
        break;
    }
    return cp1252::Encode(text);
}

// Lines end with LF or CRLF; a last line without an end counts.
Doc Parse(const QByteArray& bytes) {
    Doc d;
    d.text = Decode(bytes, d.encoding);
    const QStringView all(d.text);
    d.lines.reserve(size_t(all.count(QLatin1Char('\n')) + 1));
    for (qsizetype start = 0; start < all.size();) {
        qsizetype nl = all.indexOf(QLatin1Char('\n'), start);
        if (nl < 0) nl = all.size();
        const qsizetype end = nl > start && all[nl - 1] == QLatin1Char('\r') ? nl - 1 : nl;
        d.lines.push_back(all.mid(start, end - start));
        start = nl + 1;
    }
    const int n = int(d.lines.size());
    for (int i = 0; i < n; ++i) {
        const QStringView t = Trim(d.lines[size_t(i)]);
        if (const std::optional<QStringView> name = SectionOfLine(t)) {
            if (!d.sections.empty()) d.sections.back().end = i;
            d.sections.push_back({*name, i, n, {}, {}});
            if (!d.index.contains(CiKey{d.sections.back().name}))
                d.index.insert(CiKey{d.sections.back().name}, int(d.sections.size() - 1));
            continue;
        }
        // Lines before the first section count for nothing.
        if (d.sections.empty() || t.isEmpty() || t.startsWith(QLatin1Char(';'))) continue;
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        IniSection& s = d.sections.back();
        const QStringView name = Trim(t.left(eq));
        const QStringView value = Trim(t.mid(eq + 1));
        s.entries.push_back({name, value, value.left(ValueChars).toString(), i});
        if (!s.keys.contains(CiKey{name})) s.keys.insert(CiKey{name}, int(s.entries.size() - 1));
    }
    return d;
}

// When a kept copy is trusted without asking the file system: within one user action, and
// for a short while at most, so that a program that never begins an action still sees changes.
std::atomic<std::uint64_t> gAction{1};
std::atomic<std::int64_t> gRecheckNs{100'000'000};

std::int64_t MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Why the last write of this thread failed.
thread_local QString gLastWriteError;

// The program reads its settings file and now and then one other; a process that reads file after
// file (the fuzz driver, a test) keeps only the last few.
constexpr size_t kKeptFiles = 8;

// One settings file as last read. While its time stamps are as recent as the clock tick it
// was read in, an equal stamp proves nothing, so it is read again at the next check (and
// re-parsed only when its bytes differ).
struct Cached {
    QString path;
    QByteArray native;
    rt::FileStamp stamp;
    bool loaded = false;
    bool settled = false;
    QByteArray raw;
    Doc doc;
    std::uint64_t checkedAction = 0; // the action of the last check
    std::int64_t checkedAt = 0;      // MonotonicNs of the last check
};

class Cache {
public:
    std::mutex mutex;

    size_t Kept() const { return order_.size(); }

    // The file as it is now when fresh is set (a write must start from what is on disk), else
    // as last checked within this action.
    Cached& Current(const QString& path, bool fresh = false) {
        Cached* c = last_ && (last_->path.constData() == path.constData() || last_->path == path)
                        ? last_
                        : Slot(path);
        last_ = c;
        const std::uint64_t action = gAction.load(std::memory_order_relaxed);
        const std::int64_t now = MonotonicNs();
        if (!fresh && c->loaded && c->checkedAction == action &&
            now - c->checkedAt < gRecheckNs.load(std::memory_order_relaxed))
            return *c;
        if (!(c->loaded && c->settled && rt::FileStamp::OfNative(c->native) == c->stamp)) Load(*c);
        c->checkedAction = action;
        c->checkedAt = now;
        return *c;
    }

    // The file now holds lines (joined with CRLF, in its encoding); false when it could not be
    // written. The kept copy is the new content at once.
    bool Save(Cached& c, const std::vector<QString>& lines) {
        QString text;
        for (const QString& l : lines) {
            text += l;
            text += QLatin1String("\r\n");
        }
        const QByteArray bytes = Encode(text, c.doc.encoding);
        if (c.stamp.exists && bytes == c.raw) return true;
        if (const rt::FileSaveResult saved = rt::SaveWholeFile(c.path, bytes); !saved) {
            gLastWriteError = saved.error;
            return false;
        }
        c.doc = Parse(bytes);
        c.raw = bytes;
        c.stamp = rt::FileStamp::OfNative(c.native);
        c.loaded = true;
        c.settled = false;
        return true;
    }

private:
    // The file's copy, now the most recently used; the least recently used one goes when more
    // than kKeptFiles are kept. A file read again after that is read whole, as at its first read.
    Cached* Slot(const QString& path) {
        if (const auto it = entries_.find(path); it != entries_.end()) {
            order_.splice(order_.begin(), order_, it->second);
            return &*it->second;
        }
        Cached& c = order_.emplace_front();
        c.path = path;
        c.native = QFile::encodeName(path);
        entries_.emplace(path, order_.begin());
        if (order_.size() > kKeptFiles) {
            entries_.erase(order_.back().path);
            order_.pop_back();
        }
        return &c;
    }

    static void Load(Cached& c) {
        rt::FileSnapshot snap = rt::ReadFileSnapshot(c.native);
        if (!c.loaded || snap.bytes != c.raw) {
            c.doc = Parse(snap.bytes);
            c.raw = std::move(snap.bytes);
        }
        c.stamp = snap.stamp;
        c.loaded = true;
        c.settled = snap.Settled();
    }

    std::list<Cached> order_; // most recently used first
    std::unordered_map<QString, std::list<Cached>::iterator> entries_;
    Cached* last_ = nullptr; // order_.front()
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

const QString& FileOrDefault(const QString& fileName) {
    return fileName.isEmpty() ? gSettingsFile : fileName;
}

// The keys cleaned as a line can hold them; a key given twice keeps its first place and its last
// value.
KeyValues Gather(const KeyValues& values) {
    KeyValues out;
    QHash<QString, size_t> at;
    for (const auto& [key, value] : values) {
        const QString k = Clean(key);
        const QString folded = k.toCaseFolded();
        const auto it = at.constFind(folded);
        if (it != at.constEnd()) {
            out[*it].second = Clean(value);
        } else {
            at.insert(folded, out.size());
            out.emplace_back(k, Clean(value));
        }
    }
    return out;
}

QString KeyLine(const QString& key, const QString& value) {
    return key + QLatin1Char('=') + value;
}

// The file's lines with the (cleaned) keys written into the section; nothing when the file
// already says so, so that it stays as it is, whatever its line ends and spacing.
std::optional<std::vector<QString>> EditSection(const Doc& doc, const QString& section,
                                                const KeyValues& values, bool replace) {
    std::vector<QString> lines = doc.Lines();
    const IniSection* s = doc.Find(section);
    if (replace) {
        std::vector<QString> block{QLatin1Char('[') + section + QLatin1Char(']')};
        for (const auto& [key, value] : values)
            block.push_back(KeyLine(key, value));
        int at = int(lines.size());
        if (s) {
            // A blank line that parted the section from the next one stays.
            if (s->end > s->header + 1 && Trim(lines[size_t(s->end - 1)]).isEmpty()) block.emplace_back();
            at = s->header;
            for (auto c = doc.sections.rbegin(); c != doc.sections.rend(); ++c)
                if (FoldedEqual(c->name, section))
                    lines.erase(lines.begin() + c->header, lines.begin() + c->end);
        }
        lines.insert(lines.begin() + at, block.begin(), block.end());
        return lines;
    }
    if (!s) {
        lines.push_back(QLatin1Char('[') + section + QLatin1Char(']'));
        for (const auto& [key, value] : values)
            lines.push_back(KeyLine(key, value));
        return lines;
    }
    bool changed = false;
    std::vector<QString> added;
    for (const auto& [key, value] : values) {
        const auto it = s->keys.constFind(CiKey{key});
        if (it == s->keys.constEnd()) {
            added.push_back(KeyLine(key, value));
            continue;
        }
        const IniEntry& e = s->entries[size_t(*it)];
        if (e.fullValue == value) continue;
        lines[size_t(e.line)] = KeyLine(e.name.toString(), value); // the key keeps its spelling
        changed = true;
    }
    if (!changed && added.empty()) return std::nullopt;
    // After the section's last non-blank line, so a blank line before the next section stays there.
    int at = s->header + 1;
    for (int i = s->header + 1; i < s->end; ++i)
        if (!Trim(lines[size_t(i)]).isEmpty()) at = i + 1;
    lines.insert(lines.begin() + at, added.begin(), added.end());
    return lines;
}

// One save of the file with the keys written into the section. No handler of its own.
bool Write(const QString& Section, const KeyValues& Values, bool Replace, const QString& FileName,
           int& line) {
    const QString& path = FileOrDefault(FileName);
    gLastWriteError.clear();
    if (!CanWriteSection(Section)) {
        gLastWriteError = QStringLiteral("the section name \"%1\" cannot stand in the file").arg(Section);
        return false;
    }
    for (const auto& kv : Values)
        if (!CanWriteKey(kv.first)) {
            gLastWriteError = QStringLiteral("the key \"%1\" cannot stand in the file").arg(kv.first);
            return false;
        }
    const QString section = Clean(Section);
    const KeyValues values = Gather(Values);
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    line = 20;
    Cached& c = cache.Current(path, true);
    line = 30;
    const auto lines = EditSection(c.doc, section, values, Replace);
    line = 40;
    return !lines || cache.Save(c, *lines);
}

} // namespace

QString LastWriteError() {
    return gLastWriteError;
}

std::optional<QStringView> SectionOfLine(QStringView line) {
    const QStringView t = Trim(line);
    if (!t.startsWith(QLatin1Char('['))) return std::nullopt;
    const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
    if (close <= 0) return std::nullopt;
    return Trim(t.mid(1, close - 1));
}

bool CanWriteKey(const QString& Key) {
    const QStringView k = Trim(Key);
    return !k.isEmpty() && !k.startsWith(QLatin1Char('[')) && !k.startsWith(QLatin1Char(';')) &&
           !k.contains(QLatin1Char('=')) && !k.contains(QLatin1Char('\r')) && !k.contains(QLatin1Char('\n'));
}

bool CanWriteSection(const QString& Section) {
    const QStringView s = Trim(Section);
    return !s.contains(QLatin1Char('\r')) && !s.contains(QLatin1Char('\n'));
}

void BeginAction() {
    gAction.fetch_add(1, std::memory_order_relaxed);
}

void SetRecheckIntervalForTesting(std::chrono::nanoseconds interval) {
    gRecheckNs.store(interval.count(), std::memory_order_relaxed);
}

size_t KeptFileCount() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    return cache.Kept();
}

QString GetKeyValue(const QString& Section, const QString& Key, const QString& Default,
                    const QString& FileName) {
    QString result;
    int line = 0;
    try {
        line = 10;
        const QString& path = FileOrDefault(FileName);
        Cache& cache = TheCache();
        std::lock_guard lock(cache.mutex);
        line = 20;
        const Doc& doc = cache.Current(path).doc;
        line = 30;
        const QString* value = doc.Value(Trim(Section), Trim(Key));
        // An empty value cannot be told from a missing one.
        result = value && !value->isEmpty() ? *value : DefaultOf(Default);
    } catch (...) {
        rt::ReportError({"IniLib", "Function", "GetKeyValue"}, line);
    }
    return result;
}

bool WriteKeyValue(const QString& Section, const QString& Key, const QString& Value,
                   const QString& FileName) {
    bool result = false;
    int line = 0;
    try {
        line = 10;
        result = Write(Section, {{Key, Value}}, false, FileName, line);
    } catch (...) {
        rt::ReportError({"IniLib", "Function", "WriteKeyValue"}, line);
    }
    return result;
}

bool WriteSection(const QString& Section, const KeyValues& Values, bool Replace, const QString& FileName) {
    bool result = false;
    int line = 0;
    try {
        line = 10;
        result = Write(Section, Values, Replace, FileName, line);
    } catch (...) {
        rt::ReportError({"IniLib", "Function", "WriteSection"}, line);
    }
    return result;
}

bool DeleteSection(const QString& Section, const QString& FileName) {
    bool result = false;
    int line = 0;
    try {
        line = 10;
        const QString& path = FileOrDefault(FileName);
        const QStringView section = Trim(Section);
        Cache& cache = TheCache();
        std::lock_guard lock(cache.mutex);
        line = 20;
        Cached& c = cache.Current(path, true);
        line = 30;
        if (!c.doc.Find(section)) {
            result = true; // nothing to remove
        } else {
            // Every section of that name goes, so that no older copy shows through afterwards.
            std::vector<QString> lines = c.doc.Lines();
            for (auto s = c.doc.sections.rbegin(); s != c.doc.sections.rend(); ++s)
                if (FoldedEqual(s->name, section))
                    lines.erase(lines.begin() + s->header, lines.begin() + s->end);
            line = 40;
            result = cache.Save(c, lines);
        }
    } catch (...) {
        rt::ReportError({"IniLib", "Function", "DeleteSection"}, line);
    }
    return result;
}

std::optional<QStringList> Extract_Keys(const QString& Section, const QString& FileName) {
    std::optional<QStringList> result;
    int line = 0;
    try {
        line = 10;
        const QString& path = FileOrDefault(FileName);
        QString buffer;
        {
            Cache& cache = TheCache();
            std::lock_guard lock(cache.mutex);
            line = 20;
            // The list of "name=value" keys ends at a line with an empty name ("=x").
            if (const IniSection* s = cache.Current(path).doc.Find(Trim(Section)))
                for (const IniEntry& e : s->entries) {
                    if (e.name.isEmpty()) break;
                    buffer += e.name;
                    buffer += QChar(0);
                }
        }
        line = 30;
        // The list as the key-list read leaves it: names each ended by a null; when they do not
        // fit, the last one is cut so that two nulls end the buffer.
        if (buffer.size() + 1 > kKeyListChars) buffer.truncate(kKeyListChars - 2);
        QStringList names;
        for (const QStringView name : QStringView(buffer).split(QChar(0))) {
            if (name.isEmpty()) break;
            names.append(name.toString());
        }
        line = 40;
        if (!names.isEmpty()) result = names;
    } catch (...) {
        rt::ReportError({"IniLib", "Sub", "Extract_Keys"}, line);
    }
    return result;
}

} // namespace IniLib
