#pragma once
#include <QString>

// Checks a resident registration number: six digits of the birth date, one separator (never
// examined), seven digits ending in the check digit; blanks anywhere are ignored. True fills the
// birth date ("YYYY-MM-DD") and the sex ("남" or "여"); false empties both. A non-digit in a digit
// position, or a sex digit other than 1 to 4, is not valid.
bool CheckResidentNo(const QString& text, QString& birthDate, QString& sex);

// The digits followed by their EAN/UPC check digit (EAN-13 for 12 digits, EAN-8 for 7, UPC-A
// for 11). A text holding anything but decimal digits gives the empty text.
QString AddEanCheckDigit(const QString& digits);
