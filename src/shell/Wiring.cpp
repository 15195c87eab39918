#include "shell/Wiring.h"

#include "customers/uGoInput.h"
#include "shell/AutoUpgrader.h"
#include "shell/ShellSeams.h"
#include "shell/uPostFind.h"

// Each seam that a working unit declares for a form above it is filled here, and only here, so that
// the program's own calls and a test's stand-ins never mix.
void WireSeams()
{
    PostCodePick = PickPostCode;
    Seams().StartAutoUpdate = StartAutoUpdate;
}
