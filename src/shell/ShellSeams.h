#pragma once
#include <QString>

#include <functional>

class TFrmMain;

// The steps of start-up and of the main form that belong to screens built elsewhere (the data module,
// the login, the rights, the banners, the automatic update, the menus). Each is
// empty until its owner sets it; an empty step does nothing (an empty `LoggedIn` reads as false).
struct ShellSeams {
    // Shows the login form modally; it clears `LoggedIn` and sets it on a successful login.
    std::function<void()> RunLogin;
    std::function<bool()> LoggedIn;
    // Rights of the logged-in user's level; also writes the user's name and level into the status bar.
    std::function<void(TFrmMain& main)> ApplyUserRights;
    std::function<void(TFrmMain& main, const QString& dealerName)> ShowResellerBanners;
    // Checks the update choice and starts the automatic update.
    std::function<void(TFrmMain& main)> StartAutoUpdate;
    // Fills the main form's menu bar.
    std::function<void(TFrmMain& main)> BuildMenus;
};

ShellSeams& Seams();
