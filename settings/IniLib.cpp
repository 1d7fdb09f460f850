#include "IniLib.h"
#include "Cp1252.h"
#include "Globals.h"
#include "platform/runtime/ErrorBox.h"
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace IniLib {

namespace {

constexpr qsizetype kValueChars = 998;     // a 999-character buffer less its terminating null
constexpr qsizetype kKeyListChars = 1999;  // what is offered of the 2000-character key list

bool IsBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\v' || u == '\f' || u == '\r';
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
QString Clean(const QString& s) {
    QString out = Trim(s).toString();
    for (QChar& c : out)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return out;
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

struct IniEntry {
    QStringView name;  // in Doc::text
    QString value;     // at most kValueChars, as a read returns it
    int line;
};

struct IniSection {
    QStringView name;
    int header;  // its "[name]" line
    int end;     // the next section's line, or the line count
    std::vector<IniEntry> entries;
    QHash<CiKey, int> keys;  // first entry of each name
};

// The parsed file. Names and lines are views into text, which moves with the Doc.
struct Doc {
    QString text;
    std::vector<QStringView> lines;
    std::vector<IniSection> sections;
    QHash<CiKey, int> index;  // first section of each name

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

// Lines end with LF or CRLF; a last line without an end counts.
Doc Parse(QString text) {
    Doc d;
    d.text = std::move(text);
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
        if (t.startsWith(QLatin1Char('['))) {
            const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
            if (close > 0) {
                if (!d.sections.empty()) d.sections.back().end = i;
                d.sections.push_back({Trim(t.mid(1, close - 1)), i, n, {}, {}});
                if (!d.index.contains(CiKey{d.sections.back().name}))
                    d.index.insert(CiKey{d.sections.back().name}, int(d.sections.size() - 1));
                continue;
            }
        }
        if (d.sections.empty() || t.isEmpty()) continue;  // lines before the first section count for nothing
        IniSection& s = d.sections.back();
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        const QStringView name = eq < 0 ? t : Trim(t.left(eq));
        const QStringView value = eq < 0 ? QStringView() : Trim(t.mid(eq + 1));
        s.entries.push_back({name, value.left(kValueChars).toString(), i});
        if (!s.keys.contains(CiKey{name})) s.keys.insert(CiKey{name}, int(s.entries.size() - 1));
    }
    return d;
}

// What identifies one state of a file on disk.
struct FileId {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{}, ctime{};
};

bool operator==(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
bool operator==(const FileId& a, const FileId& b) {
    if (!a.exists || !b.exists) return a.exists == b.exists;
    return a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mtime == b.mtime && a.ctime == b.ctime;
}

FileId IdOf(const struct stat& st) {
    FileId id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime = st.st_mtim;
    id.ctime = st.st_ctim;
    return id;
}

// A time stamp older than the moment v by more than the file system's resolution: any later
// change of the file gets a different time stamp.
bool SettledBefore(const timespec& t, const timespec& v, bool coarseFs) {
    timespec limit = v;
    if (coarseFs) limit.tv_sec -= 2;  // file systems that keep whole (even) seconds
    return t.tv_sec < limit.tv_sec || (t.tv_sec == limit.tv_sec && t.tv_nsec < limit.tv_nsec);
}

// One settings file as last read. While its time stamps are as recent as the clock tick it
// was read in, an equal stat proves nothing, so it is read again (and re-parsed only when its
// bytes differ).
struct Cached {
    QString path;
    QByteArray native;
    FileId id;
    bool loaded = false;
    bool settled = false;
    QByteArray raw;
    Doc doc;
};

class Cache {
public:
    std::mutex mutex;

    Cached& Current(const QString& path) {
        Cached* c = last_ && last_->path == path ? last_ : Slot(path);
        last_ = c;
        if (c->loaded && c->settled) {
            struct stat st;
            const FileId now = ::stat(c->native.constData(), &st) == 0 ? IdOf(st) : FileId{};
            if (now == c->id) return *c;
        }
        Load(*c);
        return *c;
    }

    // The file now holds lines (joined with CRLF); false when it could not be written.
    bool Save(Cached& c, const std::vector<QString>& lines) {
        QString text;
        for (const QString& l : lines) {
            text += l;
            text += QLatin1String("\r\n");
        }
        const QByteArray bytes = cp1252::Encode(text);
        if (c.id.exists && bytes == c.raw) return true;
        // Through a temporary file and a rename: a failed write leaves the old file whole.
        QSaveFile f(c.path);
        if (!f.open(QIODevice::WriteOnly)) return false;
        if (f.write(bytes) != bytes.size()) {
            f.cancelWriting();
            return false;
        }
        if (!f.commit()) return false;
        c.doc = Parse(cp1252::Decode(bytes));
        c.raw = bytes;
        struct stat st;
        c.id = ::stat(c.native.constData(), &st) == 0 ? IdOf(st) : FileId{};
        c.loaded = true;
        c.settled = false;
        return true;
    }

private:
    Cached* Slot(const QString& path) {
        auto& slot = entries_[path];
        if (!slot) {
            slot = std::make_unique<Cached>();
            slot->path = path;
            slot->native = QFile::encodeName(path);
        }
        return slot.get();
    }

    static void Load(Cached& c) {
        timespec v{};
        clock_gettime(CLOCK_REALTIME_COARSE, &v);  // the clock the kernel stamps files with
        FileId id;
        QByteArray bytes;
        bool complete = true;
        const int fd = c.native.isEmpty() ? -1 : ::open(c.native.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st;
            if (::fstat(fd, &st) == 0) {
                id = IdOf(st);
                if (S_ISREG(st.st_mode)) {
                    bytes.reserve(qsizetype(st.st_size));
                    char buf[65536];
                    for (;;) {
                        const ssize_t r = ::read(fd, buf, sizeof buf);
                        if (r > 0)
                            bytes.append(buf, r);
                        else {
                            complete = r == 0;
                            break;
                        }
                    }
                }
            }
            ::close(fd);
        }
        if (!c.loaded || bytes != c.raw) {
            c.doc = Parse(cp1252::Decode(bytes));
            c.raw = bytes;
        }
        c.id = id;
        c.loaded = true;
        const bool coarseFs = id.mtime.tv_nsec == 0 && id.ctime.tv_nsec == 0;
        c.settled =
            complete &&
            (!id.exists || (SettledBefore(id.mtime, v, coarseFs) && SettledBefore(id.ctime, v, coarseFs)));
    }

    std::unordered_map<QString, std::unique_ptr<Cached>> entries_;
    Cached* last_ = nullptr;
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

// The file's lines with the keys written into the section.
std::vector<QString> EditSection(const Doc& doc, const QString& section, const KeyValues& values,
                                 bool replace) {
    std::vector<QString> lines = doc.Lines();
    const IniSection* s = doc.Find(section);
    auto keyLine = [](const QString& key, const QString& value) { return key + QLatin1Char('=') + value; };
    if (replace) {
        std::vector<QString> block{QLatin1Char('[') + section + QLatin1Char(']')};
        for (const auto& [key, value] : values)
            block.push_back(keyLine(key, value));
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
            lines.push_back(keyLine(key, value));
        return lines;
    }
    std::vector<QString> added;
    for (const auto& [key, value] : values) {
        const auto it = s->keys.constFind(CiKey{key});
        if (it != s->keys.constEnd()) {
            const IniEntry& e = s->entries[size_t(*it)];
            lines[size_t(e.line)] = keyLine(e.name.toString(), value); // the key keeps its spelling
        } else {
            added.push_back(keyLine(key, value));
        }
    }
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
    const QString section = Clean(Section);
    const KeyValues values = Gather(Values);
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    line = 20;
    Cached& c = cache.Current(path);
    line = 30;
    const std::vector<QString> lines = EditSection(c.doc, section, values, Replace);
    line = 40;
    return cache.Save(c, lines);
}

}  // namespace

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
        result = value && !value->isEmpty() ? *value : Default;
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
        Cached& c = cache.Current(path);
        line = 30;
        if (!c.doc.Find(section)) {
            result = true;  // nothing to remove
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
            if (const IniSection* s = cache.Current(path).doc.Find(Trim(Section)))
                for (const IniEntry& e : s->entries)
                    if (!e.name.isEmpty()) {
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

}  // namespace IniLib
