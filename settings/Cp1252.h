#pragma once
// The settings files are in the Western 8-bit code page (Windows-1252), as other tools that
// share them expect. Characters outside it are written as '?'.
#include <QByteArray>
#include <QString>

namespace cp1252 {
QString Decode(const QByteArray& bytes);
QByteArray Encode(const QString& text);
} // namespace cp1252
