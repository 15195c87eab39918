#pragma once
#include "analysis/uAnalyze.h"
#include "common/DbGrid.h"
#include "data/uDm.h"
#include "platform/ProgramFolder.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QTemporaryDir>

#include <memory>

// The analysis screen on a shop's data module, sized as at the front desk.
struct AnalysisScreen {
    QTemporaryDir program;
    std::unique_ptr<TDm> dm;
    std::unique_ptr<TFrmAnalyze> form;

    explicit AnalysisScreen(const QString& dataPath)
    {
        SetProgramFolder(program.path());
        dm = std::make_unique<TDm>(dataPath);
        Dm = dm.get();
        form = std::make_unique<TFrmAnalyze>();
        form->resize(1024, 740);
        form->show();
    }
    ~AnalysisScreen()
    {
        form.reset();
        Dm = nullptr;
        dm.reset();
        SetProgramFolder({});
    }

    void period(const char* start, const char* end)
    {
        form->Edit1->setDate(QDate::fromString(start, "yyyy-MM-dd"));
        form->Edit2->setDate(QDate::fromString(end, "yyyy-MM-dd"));
    }
    // Opens a report line and paints its first page.
    void open(int line)
    {
        form->ComboBox1->setCurrentIndex(line);
        form->ComboBox1Change();
        form->DBGrid->grab();
    }
};
