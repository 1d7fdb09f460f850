#include "ExportFile.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Shell.h"
#include "platform/sheet/Excel.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace ExportFile {

namespace {

bool SameFolder(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

bool Usable(const QString& folder) {
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable() && !SameFolder(folder, rt::ProgramFolder());
}

} // namespace

QString ExportFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (Usable(documents)) return documents;
    const QString home = QDir::homePath();
    if (Usable(home)) return home;
    rt::Raise(75,
              QStringLiteral("Neither the documents folder \"%1\" nor the home folder \"%2\" can take the "
                             "exported workbook.")
                  .arg(documents, home));
}

QString BaseName(rt::DateTime First, rt::DateTime Last) {
    // Digits and dashes only: the short date may hold "/", which no file name can.
    const QString first = First.Date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString last = Last.Date().toString(QStringLiteral("yyyy-MM-dd"));
    return first == last ? QStringLiteral("Kalvendo %1").arg(first)
                         : QStringLiteral("Kalvendo %1 to %2").arg(first, last);
}

QString SaveNew(const sheet::Workbook& Book, const QString& BaseName) {
    const QDir folder(ExportFolder());
    // Written whole under a hidden name first, then given its name by a hard link, which never
    // replaces a file that is there (a name taken meanwhile just moves on to the next number).
    QTemporaryFile part(folder.filePath(QStringLiteral(".kalvendo-export-XXXXXX.xlsx")));
    if (!part.open())
        rt::Raise(
            75, QStringLiteral("The exported workbook could not be written into \"%1\".").arg(folder.path()));
    part.close();
    Book.SaveCopyAs(part.fileName());
    // The hidden file is private to us; the export is an ordinary document of the user's.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(part.fileName()).constData(), 0666 & ~mask);
    // On disk before it gets its name, so that a crash never leaves a named but empty workbook.
    if (part.open()) {
        ::fsync(part.handle());
        part.close();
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
