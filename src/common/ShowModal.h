#pragma once
#include <QScopedValueRollback>

#include <utility>

// A form created for the occasion, shown modally and freed when it closes, with its global
// reference pointing to it meanwhile (also when it raises).
template <class Form, class... Args>
int ShowModal(Form*& global, Args&&... args)
{
    Form form(std::forward<Args>(args)...);
    const QScopedValueRollback<Form*> reference(global, &form);
    return form.exec();
}
