#pragma once
#include "common/ListForm.h"
#include "common/ShowModal.h"

#include <QString>

#include <functional>

// Pieces that the stock forms share.

// Runs a posting; on an error shows `failed` ("… 처리하지 못했습니다."), that nothing was written and
// the reason, and gives false.
bool Posted(const QString& failed, const std::function<void()>& posting);

// An amount as the stock forms show it: ",0;-,0".
QString Money(double value);
