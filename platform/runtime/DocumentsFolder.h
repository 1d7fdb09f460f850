#pragma once
// The folder the program puts the files it makes for the user in (exported workbooks, the PDF
// printer's prints): the XDG documents folder, the home folder only when there is no documents
// folder. A folder that cannot take a new file is reported, never passed over for another one.
#include <QString>

namespace rt {

struct DocumentsFolderChoice {
    QString path;
    bool home = false; // there is no documents folder
    // "the documents folder "/home/ann/Documents"" or "the home folder "/home/ann"", for messages.
    QString Described() const;
};

DocumentsFolderChoice DocumentsFolder();

// Why no new file can be made in the folder, as a message's reason ("Permission denied"); empty
// when one can. Found out by making one and removing it again: permission bits do not stop root,
// and a read-only file system or a folder of the kernel's refuses what they allow. The program
// folder is refused too: it is only read.
QString WhyNoNewFile(const QString& folder);

} // namespace rt
