#pragma once
#include <functional>

// Writes what a screen keeps in "Velona.ini" as it closes (grid layouts, window positions, search
// choices). Nothing it throws keeps the screen open. A file that cannot be written is told once in a
// run: a read-only program folder would otherwise greet every close of the day with the same box.
// Other failures are shown as they come.
void SaveClosingSettings(const std::function<void()>& write);
