#pragma once
#include "platform/Seam.h"

class TFrmMain;

// The main form's steps that belong to parts of the program not built yet. The program calls them by
// itself, so an unwired one does nothing.
// Checks the update choice and starts the automatic update when the main form is created.
inline Seam<void(TFrmMain& main)> StartAutoUpdate{"자동 업데이트"};
