#pragma once
#include "analysis/uAnalyze.h"
#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "data/uDm.h"
#include "platform/ProgramFolder.h"
#include "support/Plain.h"

#include <QComboBox>
#include <QDate>
#include <QTemporaryDir>

#include <memory>

// The visit report: its line on the screen, the columns it shows and its statement (?1, ?2: the period).
constexpr int VisitLine = 5;
inline const QString VisitColumns =
    "C.Gono, C.GDate, C.Gjong, C.ClinicName, C.OutPay, C.InPay, C.MiPay, C.BonusPoint, C.PayGubun, C.Damdang, "
    "C.DamdangPay, C.Bigo, G.Name, G.Post1, G.Juso11, G.Juso12, G.Post2, G.Juso21, G.Juso22, G.Tel1, G.HandPhone, "
    "G.Email, G.Dmto";
inline const QString VisitTables = "Clinic C, Gomast G";
inline const QString VisitCondition = "(C.GDate >= ?1) AND (C.GDate <= ?2) AND (C.Gono = G.Gono)";
inline const QString VisitStatement = "SELECT " + VisitColumns + " FROM " + VisitTables + " WHERE " + VisitCondition;

// The plain side of opening the visit report: its rows in the report's order (`condition` binding
// the period), counted, and the first page painted by a bare view of the screen's size.
inline void PaintPlainVisitReport(sqlite3* db, const QString& condition, const QString& order, const QVariantList& period)
{
    LazyModel model(db, VisitTables, VisitColumns.split(", "), order, condition, period);
    MinimalView view(&model);
    view.resize(1024, 740);
    view.show();
    view.grab();
}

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
        form->Edit1->SetDate(QDate::fromString(start, "yyyy-MM-dd"));
        form->Edit2->SetDate(QDate::fromString(end, "yyyy-MM-dd"));
    }
    // Opens a report line and paints its first page.
    void open(int line)
    {
        form->ComboBox1->setCurrentIndex(line);
        form->ComboBox1Change();
        form->DBGrid->grab();
    }
};
