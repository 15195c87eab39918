#pragma once
#include "platform/db/DataSet.h"

#include <QList>

#include <initializer_list>

namespace db {

// Keeps grids from following datasets that a long walk moves, and gives them their rows back when
// the walk ends, also by an error.
class ControlsOff {
public:
    explicit ControlsOff(std::initializer_list<DataSet*> sets) : sets_(sets)
    {
        for (DataSet* s : sets_)
            s->DisableControls();
    }
    explicit ControlsOff(DataSet& set) : ControlsOff({&set}) {}
    ~ControlsOff()
    {
        for (DataSet* s : sets_)
            s->EnableControls();
    }
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    QList<DataSet*> sets_;
};

}
