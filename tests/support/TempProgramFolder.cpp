/*
 * Sets a fresh temporary folder as the program folder, throwing if it cannot be made, and clears
 * the setting afterwards.
 */
#include "support/TempProgramFolder.h"

#include "platform/ProgramFolder.h"

#include <stdexcept>

TempProgramFolder::TempProgramFolder()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary program folder");
    SetProgramFolder(dir_.path());
}

TempProgramFolder::~TempProgramFolder()
{
    SetProgramFolder({});
}
