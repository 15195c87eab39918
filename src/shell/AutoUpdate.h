#pragma once
#include <QString>

// Whether the program looks for a new version of itself at start: [UPDATE] AUTO of Velona.ini,
// 1 = at every start, 0 = never, missing = not chosen yet.
void WriteAutoUpdate(const QString& iniPath, int value);
// Asks the question once; Yes stores 1 and gives true, No stores 0.
bool AskAutoUpdate(const QString& iniPath);
// The stored choice; a choice not made yet is asked first, and a Yes gives 1 (a No gives -1 for
// this start and 0 from then on).
int ReadAutoUpdate(const QString& iniPath);
// The choice is read (and asked) first, so the question comes on the first start even without a
// network; true only for 1 on a PC with a network address.
bool ShouldCheckUpdate(const QString& iniPath, bool (*hasNetwork)() = nullptr);
