// The backup and restore forms are not in the program yet: their menu items open nothing.
// This file goes when uBackup and uRestore arrive.
#include "shell/uMenu.h"

void ShowBackup(QWidget*) {}
void ShowRestore(QWidget*) {}
