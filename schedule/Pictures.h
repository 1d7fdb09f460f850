#pragma once
// Pictures loaded from files, kept by path so that drawing a week decodes each icon once.
#include <QPixmap>
#include <QString>

// The picture in the file; raises File not found (53) when there is no such file and Invalid
// picture (481) when it cannot be read. A file replaced on disk is read again.
QPixmap LoadPicture(const QString& path);
void ClearPictureCache();
