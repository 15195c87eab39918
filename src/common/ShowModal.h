#pragma once
#include <QScopedValueRollback>

#include <concepts>
#include <utility>

// A form created for the occasion, shown modally and freed when it closes, with its global
// reference pointing to it meanwhile (also when it raises). `prepare` fills the form before it
// shows, with the reference already set.
template <class Form, class Prepare, class... Args>
    requires std::invocable<Prepare&, Form&>
int ShowModal(Form*& global, Prepare&& prepare, Args&&... args)
{
    Form form(std::forward<Args>(args)...);
    const QScopedValueRollback<Form*> reference(global, &form);
    prepare(form);
    return form.exec();
}

template <class Form, class... Args>
int ShowModal(Form*& global, Args&&... args)
{
    return ShowModal(global, [](Form&) {}, std::forward<Args>(args)...);
}
