#pragma once
#include "data/PhotoFiles.h"

#include <QString>

// Saves the picture file as the customer's photo: a JPEG is copied unchanged, any other picture Qt
// reads is written as JPEG. Gives an error text, empty on success.
QString SavePhoto(const QString& sourceFile, const QString& gono);
