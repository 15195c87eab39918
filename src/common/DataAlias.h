#pragma once
#include <QString>

#include <functional>

// The engine check, the alias of the data folder and its path, on the engine's configuration.

// True when the engine starts and its configuration can be read.
bool IsBdeReady();
// Adds the alias (a folder "Data" beside the program, made when missing) unless an alias of that
// name, blanks around it and case aside, is there already. Throws when the folder cannot be made or
// the configuration cannot be written.
void EnsureParadoxAlias(const QString& aliasName);
// The alias's "PATH" (a relative one taken from the program's folder); empty when the alias has
// none; the folder "Data" beside the program when the alias cannot be read. Never throws.
QString GetAliasDataPath(const QString& aliasName);
// The folder "Data" beside the program, with the platform's separators.
QString DefaultDataPath();

// The start-up check of the data store: engine, alias "Beauty", its path, the data folder (made one
// level when missing). On failure its message has been shown and the result is false; on success
// `dataPath` holds the data folder. `engineReady` stands for the engine's own check.
bool CheckDataStore(QString& dataPath, const std::function<bool()>& engineReady = IsBdeReady);
