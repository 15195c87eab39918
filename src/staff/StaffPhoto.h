#pragma once
#include <QByteArray>
#include <QString>

// The staff photo as Damdang.DB keeps it: a Windows bitmap file (BMP).

// The picture file as bitmap file bytes, read by its extension: a BMP as a bitmap, a JPEG (".jpg",
// ".jpeg") drawn into a bitmap of its size. A file of another kind, or one that does not read as
// its kind, is a std::runtime_error with a Korean text.
QByteArray PhotoBitmap(const QString& file);

// Stores the bitmap of a picture file as the current staff member's photo, or empties it.
void StoreStaffPhoto(const QString& file);
void ClearStaffPhoto();
