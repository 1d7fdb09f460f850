// The settings file. The input's first three lines are a section, a key and a value, the rest is
// the file. Any file reads; a write of a name that cannot stand in the file as itself is refused
// and leaves the file as it was; any other write reads back as written and leaves the section's
// other keys as they were.
#include "fuzz/FuzzCheck.h"
#include "platform/runtime/MsgBox.h"
#include "settings/IniLib.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace {

// Names and values of ASCII only, so that every file encoding holds them.
QString Ascii(const QByteArray& b) {
    QString s;
    for (char c : b)
        s += QLatin1Char(char(c & 0x7f));
    return s;
}

QString Expected(const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v.trimmed().left(998);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    static int round = 0;
    static const bool quiet = [] {
        // A box means an error was reported: with a private folder none is expected.
        rt::SetMsgBoxHandler([](const rt::MsgBoxCall& call) -> int {
            std::fprintf(stderr, "box: %s\n", qPrintable(call.prompt));
            std::abort();
        });
        return true;
    }();
    (void)quiet;

    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QByteArray> parts = input.split('\x1e'); // record separator: names may hold line breaks
    if (parts.size() < 4) return 0;
    const QString section = Ascii(parts[0]), key = Ascii(parts[1]), value = Ascii(parts[2]);
    const QByteArray content = input.mid(parts[0].size() + parts[1].size() + parts[2].size() + 3);

    // A new file each round: the kept copy of an old one must not stand in for it.
    const QString path = dir.filePath(QStringLiteral("s%1.ini").arg(round++));
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QStringList others = IniLib::Extract_Keys(section, path).value_or(QStringList());
    QStringList before;
    for (const QString& k : others)
        before << IniLib::GetKeyValue(section, k, QStringLiteral("\x01missing"), path);

    const bool writable = IniLib::CanWriteSection(section) && IniLib::CanWriteKey(key);
    const bool wrote = IniLib::WriteKeyValue(section, key, value, path);
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::ReadOnly));
    const QByteArray after = f.readAll();
    f.close();
    if (!writable) {
        FUZZ_CHECK(!wrote);
        FUZZ_CHECK(after == content);
    } else {
        FUZZ_CHECK(wrote);
        const QString expected = Expected(value);
        FUZZ_CHECK(IniLib::GetKeyValue(section, key, QStringLiteral("\x01missing"), path) ==
                   (expected.isEmpty() ? QStringLiteral("\x01missing") : expected));
        for (qsizetype i = 0; i < others.size(); ++i)
            if (others[i].compare(key.trimmed(), Qt::CaseInsensitive) != 0)
                FUZZ_CHECK(IniLib::GetKeyValue(section, others[i], QStringLiteral("\x01missing"), path) ==
                           before[i]);
    }
    QFile::remove(path);
    return 0;
}
