#include "ExportFile.h"
#include "platform/runtime/DocumentsFolder.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/sheet/Excel.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace ExportFile {

namespace {

// Thrown at a stop point when a stop was asked for; ends the writing without a file.
struct StopAsked {};

std::function<void(int)>& StopPointHook() {
    static std::function<void(int)> hook;
    return hook;
}

} // namespace

void SetStopPointHookForTesting(std::function<void(int point)> hook) {
    StopPointHook() = std::move(hook);
}

QString ExportFolder() {
    const rt::DocumentsFolderChoice folder = rt::DocumentsFolder();
    if (const QString why = rt::WhyNoNewFile(folder.path); !why.isEmpty())
        rt::Raise(75, QStringLiteral("The exported workbook cannot be written into %1: %2.")
                          .arg(folder.Described(), why));
    return folder.path;
}

QString BaseName(rt::DateTime First, rt::DateTime Last) {
    // Digits and dashes only: the short date may hold "/", which no file name can.
    const QString first = First.Date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString last = Last.Date().toString(QStringLiteral("yyyy-MM-dd"));
    return first == last ? QStringLiteral("Kalvendo %1").arg(first)
                         : QStringLiteral("Kalvendo %1 to %2").arg(first, last);
}

QString SaveNew(const sheet::Workbook& Book, const QString& Folder, const QString& BaseName,
                const std::function<bool()>& StopRequested) {
    const QDir folder(Folder);
    int point = 0;
    const auto stopPoint = [&] {
        ++point;
        if (StopPointHook()) StopPointHook()(point);
        if (StopRequested && StopRequested()) throw StopAsked{};
    };
    // Written whole under a hidden name first, then given its name by a hard link, which never
    // replaces a file that is there (a name taken meanwhile just moves on to the next number).
    // The hidden file goes with `part` on every way out.
    QTemporaryFile part(folder.filePath(QStringLiteral(".kalvendo-export-XXXXXX.xlsx")));
    if (!part.open())
        rt::Raise(75, QStringLiteral("The exported workbook cannot be written into \"%1\": %2.")
                          .arg(folder.path(), part.errorString()));
    part.close();
    try {
        stopPoint();
        Book.SaveCopyAs(part.fileName(), stopPoint);
        // The hidden file is private to us; the export is an ordinary document of the user's.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(QFile::encodeName(part.fileName()).constData(), 0666 & ~mask);
        // On disk before it gets its name, so that a crash never leaves a named but empty workbook.
        if (part.open()) {
            ::fsync(part.handle());
            part.close();
        }
        stopPoint(); // the last moment a stop leaves no file
    } catch (const StopAsked&) {
        return {};
    }
    const QByteArray from = QFile::encodeName(part.fileName());
    for (int n = 1; n < 10000; ++n) {
        const QString name =
            n == 1 ? BaseName + ".xlsx" : QStringLiteral("%1 (%2).xlsx").arg(BaseName).arg(n);
        const QString path = folder.filePath(name);
        if (::link(from.constData(), QFile::encodeName(path).constData()) == 0) return path;
        if (errno == EEXIST) continue;
        // A file system without hard links: the name is checked first, then taken.
        if (QFileInfo::exists(path)) continue;
        if (QFile::copy(part.fileName(), path)) return path;
        break;
    }
    rt::Raise(75, QStringLiteral("The exported workbook could not be saved in \"%1\".").arg(folder.path()));
}

} // namespace ExportFile
