/*
 * Runs the "자료정리" maintenance. PackSteps lists the data module's tables by member pointer, each
 * with a gauge value, and BitBtn1Click walks that list, packing each table with PackTable and
 * moving the bar. The first failure shows its message and stops the run; after the last table the
 * database gives back the space of deleted rows in one pass, and the run reports completion.
 */
#include "shell/uDataRebuild.h"

#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/db/Table.h"
#include "shell/BackupPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// The list is built once, on the first call, and shared; its last gauge sets the bar's maximum.
const QList<PackStep>& PackSteps()
{
    // The gauge moves on by two after the staff, the sales and the reservations.
    static const QList<PackStep> steps{
        {&TDm::DbUser, 1},          {&TDm::DbSetup, 2},          {&TDm::DbCompany, 3},
        {&TDm::DbSangpum, 4},       {&TDm::DbClinicstyle, 5},    {&TDm::DbDamdang, 7},
        {&TDm::DbInoutChk, 8},      {&TDm::DbBasic, 9},          {&TDm::DbAccount, 10},
        {&TDm::DbGaejung, 11},      {&TDm::DbSangpumIntmp, 12},  {&TDm::DbSangpumIn, 13},
        {&TDm::DbBarcode, 14},      {&TDm::DbGomast, 15},        {&TDm::DbClinic, 16},
        {&TDm::DbRegistry, 17},     {&TDm::DbSales, 19},         {&TDm::DbUsedRegistry, 20},
        {&TDm::DbClinicTemp, 21},   {&TDm::DbSalesTemp, 22},     {&TDm::DbYeyak, 24},
        {&TDm::DbDamdangTmp, 25},   {&TDm::DbTemp, 26},          {&TDm::DbTemp1, 27},
        {&TDm::DbSangpumOut, 28},   {&TDm::DbSangpumOutTmp, 29},
    };
    return steps;
}

void PackTable(db::Table& table)
{
    // Taken before Close so the rebuild can address the table by name.
    db::Database& database = table.GetDatabase();
    const QString name = table.TableName();
    table.Close();
    try {
        database.RebuildIndexes(name);
    } catch (...) {
        table.Open();
        throw;
    }
    table.Open();
}

TFrmDataRebuild::TFrmDataRebuild(QWidget* owner) : QDialog(owner)
{
    setObjectName("FrmDataRebuild");
    setWindowTitle(QStringLiteral("자료정리"));
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(QStringLiteral("데이터를 검사하고 최적화 합니다."), this);
    bar1 = new QProgressBar(this);
    bar1->setObjectName("bar1");
    // The range ends at the last step's gauge, 29, so a finished run fills the bar.
    bar1->setRange(0, PackSteps().last().gauge);
    bar1->setValue(0);
    bar1->setTextVisible(false);
    QPalette blue = bar1->palette();
    blue.setColor(QPalette::Highlight, Qt::blue);
    bar1->setPalette(blue);
    BitBtn1 = new QPushButton(QStringLiteral("정리"), this);
    BitBtn2 = new QPushButton(QStringLiteral("닫기"), this);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmDataRebuild::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmDataRebuild::BitBtn2Click);

    auto* right = new QVBoxLayout;
    right->addWidget(text);
    right->addWidget(bar1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(right, 1);
    resize(380, 0);
}

void TFrmDataRebuild::BitBtn1Click()
{
    bar1->setValue(0);
    for (const PackStep& step : PackSteps()) {
        // Dm->*step.table follows the member pointer to this module's table.
        db::Table& table = *(Dm->*step.table);
        SetBusyCursor(true);
        try {
            PackTable(table);
            // The busy cursor is lifted on both paths before any message box appears.
            SetBusyCursor(false);
        } catch (const std::exception& e) {
            SetBusyCursor(false);
            Dialogs::ShowError(QStringLiteral("%1 자료를 정리하지 못했습니다.").arg(table.TableName()), e);
            // Stopping here leaves the earlier tables packed and skips giving back the space.
            return;
        }
        // repaint draws the bar at once, since the loop keeps the event loop from painting.
        bar1->setValue(step.gauge);
        bar1->repaint();
    }
    // The space of every table's deleted rows goes back in one pass over the file.
    SetBusyCursor(true);
    // When Guarded returns false, the run ends without the completion message.
    const bool packed = Dialogs::Guarded([] { Dm->Database.GiveSpaceBack(); });
    SetBusyCursor(false);
    if (!packed)
        return;
    Dialogs::ShowMessage(QStringLiteral("완료되었습니다."));
}
