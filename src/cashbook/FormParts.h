#pragma once
#include <functional>

class QEvent;

// The keys of a list form's grid: Insert adds, Enter edits, Delete deletes, Esc closes.
struct ListActions {
    std::function<void()> insert, edit, remove, close;
};
// Runs the action of a key press that is one of them; true when it was.
bool HandleListKey(QEvent* event, const ListActions& actions);
