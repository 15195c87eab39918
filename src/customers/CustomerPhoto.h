#pragma once
#include <QString>

class QImage;

// Customer photos: "<Gono>.jpg" files in the images folder (ImagesPath).

// The file name of a customer's photo, or empty when the number cannot be a plain file name.
QString PhotoFileName(const QString& gono);
// ImagesPath + name, or empty when the name is no plain file name (separators, "." or "..").
QString PhotoPath(const QString& fileName);
// Saves the picture file as the customer's photo: a JPEG is copied unchanged, any other picture Qt
// reads is written as JPEG. Gives an error text, empty on success.
QString SavePhoto(const QString& sourceFile, const QString& gono);
