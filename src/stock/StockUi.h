#pragma once
#include "common/ListForm.h"

#include <QScopedValueRollback>
#include <QString>

#include <functional>

// Pieces that the stock forms share.

// Runs a posting; on an error shows `failed` ("… 처리하지 못했습니다."), that nothing was written and
// the reason, and gives false.
bool Posted(const QString& failed, const std::function<void()>& posting);

// A form created for the occasion, shown modally and freed when it closes, with its global
// reference pointing to it meanwhile.
template <class Form, class... Args>
int ShowModal(Form*& global, Args&&... args)
{
    Form form(std::forward<Args>(args)...);
    const QScopedValueRollback<Form*> reference(global, &form);
    return form.exec();
}

// An amount as the stock forms show it: ",0;-,0".
QString Money(double value);
