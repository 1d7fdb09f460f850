/*
 * Chooses the folder for the files made for the user and finds out whether a new file can be made
 * in a folder. DocumentsFolder takes the documents location when it is an existing folder,
 * otherwise the home folder. WhyNoNewFile checks that the folder exists, is a folder and is not
 * the program folder, then creates and removes a uniquely named probe file, returning the system's
 * error text when it cannot.
 */
#include "DocumentsFolder.h"
#include "platform/runtime/Shell.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace rt {

QString DocumentsFolderChoice::Described() const {
    return (home ? QStringLiteral("the home folder \"%1\"") : QStringLiteral("the documents folder \"%1\""))
        .arg(path);
}

DocumentsFolderChoice DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return {documents, false};
    return {QDir::homePath(), true};
}

QString WhyNoNewFile(const QString& folder) {
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.exists()) return QString::fromLocal8Bit(std::strerror(ENOENT));
    if (!info.isDir()) return QString::fromLocal8Bit(std::strerror(ENOTDIR));
    const QString program = QFileInfo(ProgramFolder()).canonicalFilePath();
    // Canonical paths resolve symbolic links, so a link to the program folder is refused as well.
    if (!program.isEmpty() && info.canonicalFilePath() == program)
        return QStringLiteral("it is the program folder, which is only read");
    QByteArray probe = QFile::encodeName(JoinPath(folder, QStringLiteral(".kalvendo-probe-XXXXXX")));
    // mkostemp fills in the XXXXXX and creates the file exclusively, so no existing file is
    // touched.
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    ::unlink(probe.constData());
    return {};
}

} // namespace rt
