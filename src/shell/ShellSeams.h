#pragma once
#include <functional>

class TFrmMain;

// The steps of the main form that belong to screens built elsewhere (the automatic update). Each is
// empty until its owner sets it; an empty step does nothing.
struct ShellSeams {
    // Checks the update choice and starts the automatic update.
    std::function<void(TFrmMain& main)> StartAutoUpdate;
};

ShellSeams& Seams();
