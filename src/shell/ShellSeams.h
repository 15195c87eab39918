#pragma once
#include <QString>

#include <functional>

class QWidget;
class TFrmMain;

// The steps of start-up and of the main form that belong to screens built elsewhere (the automatic
// update, the backup form). Each is empty until its owner sets it; an empty step does nothing.
struct ShellSeams {
    // Checks the update choice and starts the automatic update.
    std::function<void(TFrmMain& main)> StartAutoUpdate;
    // Shows the automatic backup form modally, owned by the main form; it zips the data folder.
    std::function<void(QWidget* owner)> ShowAutoBackup;
};

ShellSeams& Seams();
