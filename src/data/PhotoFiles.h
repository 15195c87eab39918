#pragma once
#include <QString>

// Customer photos: "<Gono>.jpg" files in the images folder (ImagesPath), whoever takes them.

// The file name of a customer's photo, or empty when the number cannot be a plain file name.
QString PhotoFileName(const QString& gono);
// ImagesPath + name, or empty when the name is no plain file name (separators, "." or "..").
QString PhotoPath(const QString& fileName);
