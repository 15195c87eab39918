#pragma once
#include "data/uDm.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "support/DataModuleTest.h"
#include "support/Modal.h"
#include "support/ScriptedDialogs.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A fresh data folder with the data module open on it as the global Dm, and scripted message boxes.
class SalesFixture : public DataModuleTest {
protected:
    // Runs `act` on the next modal dialog that opens (the line dialogs).
    static void onNextModal(std::function<void(QDialog*)> act) { OnModal<QDialog>(std::move(act)); }

    ScriptedDialogs dialogs;
};
