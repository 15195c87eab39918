#pragma once
#include <QDate>
#include <QString>

// The last day of every generated book, as of the shops' data.
inline const QDate BookLastDay(2025, 12, 31);

// Writes the categories and `entries` entries spread evenly over the last `years` years up to
// BookLastDay, each with its running balance, from a fixed seed (the same book for the same figures).
void FillBook(const QString& dataPath, int entries, int years);
