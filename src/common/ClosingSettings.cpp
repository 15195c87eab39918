/*
 * Runs the write step. The static told lets an IniWriteError show once per run, while other
 * std::exceptions show every time.
 */
#include "common/ClosingSettings.h"

#include "platform/Dialogs.h"
#include "platform/IniFile.h"

#include <utility>

void SaveClosingSettings(const std::function<void()>& write)
{
    static bool told = false;
    try {
        write();
    } catch (const IniWriteError& e) {
        if (!std::exchange(told, true))
            Dialogs::ShowError(e);
    } catch (const std::exception& e) {
        Dialogs::ShowError(e);
    }
}
