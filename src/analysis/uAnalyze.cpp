/*
 * Runs the analysis dialog. It offers a period, a chooser of report lines and a grid on
 * Dm->QrAnalyze, with a list of conditions below it and a list of the sort or staff member beside
 * that. Choosing a line goes through btnOpenClick. It saves the column layout of the report still
 * on the grid (onGrid_), clears the global conditions and sort, and calls OpenReport, which runs
 * the line's open with the period and then restores that line's saved layout. Context-menu actions
 * change AnalysisFilters, AnalysisSortField or AnalysisSortOrder, which the statement builders
 * read, and then run OpenReport again. Recipient actions open the line's list into Dm->DmQuery and
 * hand it to a form seam.
 */
#include "analysis/uAnalyze.h"

#include "analysis/AnalysisLines.h"
#include "analysis/GridContent.h"
#include "analysis/GridPrint.h"
#include "analysis/uCommon.h"
#include "analysis/uDspSUM.h"
#include "analysis/uFillter.h"
#include "analysis/uMyList.h"
#include "analysis/uSelectDamdang.h"
#include "common/ClosingSettings.h"
#include "common/DateBox.h"
#include "common/DbGrid.h"
#include "common/UserRights.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/SystemClock.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/Field.h"
#include "platform/db/FloatFormat.h"
#include "platform/db/Query.h"
#include "platform/print/Output.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A computed report's footer line on the grid, each sum in its field's display format.
void PutFooters(DbGrid& grid, const QList<ReportFooter>& footers)
{
    // A footer with a title shows that title. One without a title shows its sum in the display
    // format of the result's field of the same name, or with no format when the result has no such
    // field.
    for (const ReportFooter& f : footers) {
        const db::Field* field = Dm->QrAnalyze->FindField(f.field);
        const QString format = field ? field->DisplayFormat() : QString();
        grid.SetFooter(f.field, DbGrid::FooterKind::Text,
                       f.title.isEmpty() ? db::FormatValue(f.sum, db::FieldType::Float, format) : f.title);
    }
}

// Shows the progress panel while it lives.
class Progress {
public:
    Progress(QWidget* panel, QProgressBar* bar, int maximum) : panel_(panel), bar_(bar)
    {
        // At least 1, because a grid with no rows would give a range of 0 to 0, which a
        // QProgressBar shows as a busy bar rather than as empty.
        bar_->setRange(0, std::max(1, maximum));
        bar_->setValue(0);
        panel_->show();
        // Lets the panel paint before the work starts, while clicks and keys stay queued so no
        // other action can start mid-way.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Hides the panel on every way out of the owner's scope, so it never stays visible after the
    // work.
    ~Progress() { panel_->hide(); }
    void step(int done)
    {
        // Only every 2,000th row repaints. With 5,000 rows the bar moves at 2,000 and 4,000, and
        // the last 1,000 pass unseen before the panel hides.
        if (done % 2000 != 0)
            return;
        bar_->setValue(done);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QWidget* panel_;
    QProgressBar* bar_;
};

}

bool MayOpenAnalysis()
{
    // The decision rests on the user level alone. A refusal shows the warning and returns false.
    if (Allowed(CurrentUserLevel, UserAction::AnalysisScreen))
        return true;
    Dialogs::Warning("사용할 권한이 없습니다.\r\r기능제한이 없는 관리자만 허용되는 기능입니다.");
    return false;
}

TFrmAnalyze::TFrmAnalyze(QWidget* parent) : FirstShow(parent)
{
    // AnalysisFilters is shared with the statement builders in uCommon and lives only as long as
    // this screen. The sort starts empty.
    AnalysisFilters = std::make_unique<TMyCollection>();
    AnalysisSortField.clear();
    AnalysisSortOrder.clear();
    setWindowTitle("분석");
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    auto* top = new QHBoxLayout;
    Edit1 = new DateBox(Clock().Now().date(), this);
    Edit2 = new DateBox(Clock().Now().date(), this);
    ComboBox1 = new QComboBox(this);
    for (const ReportLine& line : ReportLines())
        ComboBox1->addItem(line.text);
    ComboBox1->setPlaceholderText("선택하세요");
    // No line is chosen at first, so the placeholder shows and nothing opens until the user picks
    // a line.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setMaxVisibleItems(25);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    top->addWidget(Edit1);
    top->addWidget(new QLabel("~", this));
    top->addWidget(Edit2);
    top->addWidget(ComboBox1);
    btnOpen = button("열기");
    btnFix = button("고정");
    btnSMS = button("메세지");
    btnEmail = button("이메일");
    btnSave = button("저장");
    btnPrint = button("인쇄");
    btnQuit = button("닫기");
    for (QToolButton* b : {btnOpen, btnFix, btnSMS, btnEmail, btnSave, btnPrint, btnQuit})
        top->addWidget(b);
    top->addStretch();
    top->addWidget(new QLabel("자료수:", this));
    dspCnt = new QLabel("...", this);
    dspCnt->setMinimumWidth(70);
    dspCnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(dspCnt);
    // These stay off until ComboBox1Change enables them for a line that hands over its customers.
    btnSMS->setEnabled(false);
    btnEmail->setEnabled(false);
    // The save button asks for the format first: the save dialog reports the file alone.
    auto* formats = new QMenu(btnSave);
    for (ExportFormat f : ExportFormats)
        connect(formats->addAction(ExportFilter(f)), &QAction::triggered, this, [this, f] { btnSaveClick(f); });
    btnSave->setMenu(formats);
    btnSave->setPopupMode(QToolButton::InstantPopup);

    DBGrid = new DbGrid(this);
    DBGrid->SetDataSource(Dm->DsAnalyze);
    DBGrid->setFont(QFont(QStringLiteral("NanumGothic"), 10));
    DBGrid->setContextMenuPolicy(Qt::CustomContextMenu);

    pnProgressbar = new QWidget(this);
    auto* progressLayout = new QHBoxLayout(pnProgressbar);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    ProgressBar = new QProgressBar(pnProgressbar);
    ProgressBar->setRange(0, 100);
    progressLayout->addWidget(ProgressBar);
    pnProgressbar->hide();

    ListBox1 = new QListWidget(this);
    ListBox2 = new QListWidget(this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ListBox1, 3);
    bottom->addWidget(ListBox2, 2);
    for (QListWidget* l : {ListBox1, ListBox2})
        l->setMaximumHeight(fontMetrics().height() * 5 + 10);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid, 1);
    layout->addWidget(pnProgressbar);
    layout->addLayout(bottom);

    PopupMenu = new QMenu(this);
    menuFilter = PopupMenu->addAction("조건지정", this, &TFrmAnalyze::menuFilterClick);
    menuFilterClear = PopupMenu->addAction("조건 지정 해지", this, &TFrmAnalyze::menuFilterClearClick);
    menuSort = PopupMenu->addMenu("필드 정렬");
    menuUpSort = menuSort->addAction("오름차순 정렬", this, &TFrmAnalyze::menuUpSortClick);
    menuDownSort = menuSort->addAction("내림차순 정렬", this, &TFrmAnalyze::menuDownSortClick);
    menuHide = PopupMenu->addAction("선택 필드 숨기기", this, &TFrmAnalyze::menuHideClick);
    menuView = PopupMenu->addAction("숨긴 필드 보이기", this, &TFrmAnalyze::menuViewClick);
    menuSend = PopupMenu->addMenu("메세지 전송");
    menuSurem = menuSend->addAction("슈어엠 문자 전송", this, &TFrmAnalyze::menuSuremClick);
    menuMessage = menuSend->addAction("크로샷 메세지 전송", this, &TFrmAnalyze::menuMessageClick);
    menuEmailItem = PopupMenu->addAction("이메일 전송", this, &TFrmAnalyze::menuEmailClick);
    menuDm = PopupMenu->addAction("우편 라벨 인쇄", this, &TFrmAnalyze::menuDmClick);
    menuSum = PopupMenu->addAction("선택필드 합계/평균", this, &TFrmAnalyze::menuSumClick);
    // The right-clicked cell becomes current first, so selectedField and the enabled items refer
    // to it. The items are enabled or disabled before the menu shows.
    connect(DBGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex at = DBGrid->indexAt(pos);
        if (at.isValid())
            DBGrid->setCurrentIndex(at);
        PopupMenuPopup();
        PopupMenu->exec(DBGrid->viewport()->mapToGlobal(pos));
    });

    // The column chosen last stays selected while the grid has no cell to stand on.
    connect(DBGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (const db::Field* field = current.isValid() ? DBGrid->Model()->FieldOf(current.column()) : nullptr)
            selectedName_ = field->FieldName();
    });
    // activated fires on every choice the user makes, including the same line again, so picking a
    // line again reopens it. Index changes made in code do not fire it.
    connect(ComboBox1, &QComboBox::activated, this, &TFrmAnalyze::ComboBox1Change);
    connect(btnOpen, &QToolButton::clicked, this, &TFrmAnalyze::btnOpenClick);
    connect(btnFix, &QToolButton::clicked, this, &TFrmAnalyze::btnFixClick);
    connect(btnSMS, &QToolButton::clicked, this, &TFrmAnalyze::menuSuremClick);
    connect(btnEmail, &QToolButton::clicked, this, &TFrmAnalyze::menuEmailClick);
    connect(btnPrint, &QToolButton::clicked, this, &TFrmAnalyze::btnPrintClick);
    connect(btnQuit, &QToolButton::clicked, this, &QDialog::close);
}

TFrmAnalyze::~TFrmAnalyze()
{
    // Once this is null, conditions() in uCommon falls back to an empty collection, so report
    // builders run without conditions.
    AnalysisFilters.reset();
}

QToolButton* TFrmAnalyze::button(const QString& caption)
{
    auto* b = new QToolButton(this);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

void TFrmAnalyze::FirstShown()
{
    // The period defaults to the whole current month, from the 1st to daysInMonth: the 1st to the
    // 28th in a 28-day month.
    Dialogs::Maximize(*this);
    const QDate today = Clock().Now().date();
    Edit1->SetDate(QDate(today.year(), today.month(), 1));
    Edit2->SetDate(QDate(today.year(), today.month(), today.daysInMonth()));
}

void TFrmAnalyze::done(int result)
{
    // The layout is saved and the result closed only when a result is open, so the next opening of
    // the screen starts with an empty grid.
    if (Dm->QrAnalyze->Active()) {
        SaveLayout();
        Dm->QrAnalyze->Close();
    }
    QDialog::done(result);
}

const ReportLine* TFrmAnalyze::chosenLine() const
{
    return LineAt(ComboBox1->currentIndex());
}

QString TFrmAnalyze::start() const
{
    // Dates are given as yyyy-MM-dd text, the form bound as :sDate and :eDate.
    return Edit1->Date().toString("yyyy-MM-dd");
}

QString TFrmAnalyze::end() const
{
    return Edit2->Date().toString("yyyy-MM-dd");
}

int TFrmAnalyze::selectedColumn() const
{
    const QModelIndex current = DBGrid->currentIndex();
    // With no current cell, the column of the field chosen last is looked up by name, so a choice
    // survives a reopen that leaves the grid empty. A hidden column counts as none, so filter,
    // sort, hide and sum never act on it.
    const int column = current.isValid() ? current.column() : DBGrid->Model()->ColumnOf(selectedName_);
    return column >= 0 && !DBGrid->isColumnHidden(column) ? column : -1;
}

db::Field* TFrmAnalyze::selectedField() const
{
    return DBGrid->Model()->FieldOf(selectedColumn());
}

void TFrmAnalyze::ComboBox1Change()
{
    // The report opens first; then the two buttons are set from the line, and with no line both go
    // off.
    btnOpenClick();
    const ReportLine* line = chosenLine();
    const bool handover = line && line->handover;
    btnSMS->setEnabled(handover);
    btnEmail->setEnabled(handover);
}

void TFrmAnalyze::btnOpenClick()
{
    // Order matters: SaveLayout stores the leaving report's layout under onGrid_ before OpenReport
    // changes it. Conditions and sort are cleared because they name the previous report's columns.
    AnalysisFilters->Clear();
    ListBox2->clear();
    ShowFilters();
    SaveLayout();
    AnalysisSortField.clear();
    AnalysisSortOrder.clear();
    OpenReport();
}

void TFrmAnalyze::ShowFilters()
{
    ListBox1->clear();
    for (const TMyCollectionItem& c : *AnalysisFilters)
        ListBox1->addItem(ConditionLine(c));
}

void TFrmAnalyze::OpenReport()
{
    DBGrid->ClearFooters();
    const ReportLine* line = chosenLine();
    // With no line, or a line without an open, the result stays as it is and only the layout is
    // restored.
    if (line && line->open) {
        if (line->title == ReportLine::Title::Staff)
            StaffFilter = SelectDamdang();
        // Set before the run, so RestoreLayout and the next SaveLayout use this line's section.
        onGrid_ = ComboBox1->currentIndex();
        db::Query& q = *Dm->QrAnalyze;
        // The grid takes the columns once they have their titles.
        Dialogs::Guarded([&] {
            const db::ControlsOff quiet(q);
            PutFooters(*DBGrid, line->open(start(), end()).footers);
        });
        // The staff name is listed only when the run left a result; an empty choice closes the
        // query in BuildIncentiveReport.
        if (line->title == ReportLine::Title::Staff && q.Active()) {
            ListBox2->clear();
            ListBox2->addItem("담당자 : [" + StaffFilter + "]");
        }
    }
    RestoreLayout();
}

void TFrmAnalyze::RestoreLayout()
{
    db::Query& q = *Dm->QrAnalyze;
    // With no open report there is nothing to lay out or count.
    if (!q.Active())
        return;
    if (const ReportLine* line = LineAt(onGrid_))
        DBGrid->RestoreLayout(layout_, LayoutSection(*line));
    // The row count gets thousands separators: 12345 shows as 12,345.
    dspCnt->setText(db::FormatFloat("###,##0", q.RecordCount()));
}

void TFrmAnalyze::SaveLayout()
{
    const ReportLine* line = LineAt(onGrid_);
    // Only an open result of a known line is saved, under that line's section.
    if (Dm->QrAnalyze->Active() && line)
        SaveClosingSettings([&] { DBGrid->SaveLayout(layout_, LayoutSection(*line)); });
}

void TFrmAnalyze::PopupMenuPopup()
{
    const ReportLine* line = chosenLine();
    // Conditions and sort are allowed when no line is chosen or when the line permits them. Send,
    // e-mail and label items are allowed only for lines that hand over customers.
    const bool conditions = !line || line->conditions;
    const bool handover = line && line->handover;
    menuFilter->setEnabled(conditions);
    menuSort->setEnabled(conditions);
    menuSend->setEnabled(handover);
    menuEmailItem->setEnabled(handover);
    menuDm->setEnabled(handover);
    const db::Field* field = selectedField();
    // Sum and average are offered only for a visible numeric column.
    menuSum->setEnabled(field && field->IsNumeric());
}

void TFrmAnalyze::menuFilterClick()
{
    // Without an open result or a visible selected column, nothing happens.
    db::Field* field = Dm->QrAnalyze->Active() ? selectedField() : nullptr;
    if (!field)
        return;
    // The current row's value fills the dialog's range at the start.
    const QVariant value = Dm->QrAnalyze->ValueAt(DBGrid->currentIndex().row(), field->Index());
    const QString fieldName = field->FieldName();
    const QString label = field->DisplayLabel();
    TFrmFillter dialog(label, field->IsNumeric(), value.toString(), this);
    // The condition's column comes from the statement: in a clinic report the field Name yields
    // G.Name. Whether the dialog is accepted or not, the list and the report are redone.
    if (dialog.exec() == QDialog::Accepted)
        SetCondition(*AnalysisFilters, MakeCondition(label, ReportColumn(Dm->QrAnalyze->SQL(), fieldName), fieldName,
                                                     dialog.Start(), dialog.End()));
    ShowFilters();
    OpenReport();
}

void TFrmAnalyze::menuFilterClearClick()
{
    AnalysisFilters->Clear();
    ShowFilters();
    OpenReport();
}

void TFrmAnalyze::sortBy(bool ascending)
{
    const db::Field* field = selectedField();
    if (!field)
        return;
    ListBox2->clear();
    ListBox2->addItem(SortLine(field->DisplayLabel(), ascending));
    // Kept in the globals that orderBy reads. The line shown above replaces any staff line in
    // ListBox2.
    AnalysisSortField = field->FieldName();
    AnalysisSortOrder = ascending ? "ASC" : "DESC";
    OpenReport();
}

void TFrmAnalyze::menuHideClick()
{
    const int column = selectedColumn();
    if (column < 0)
        return;
    DBGrid->setColumnHidden(column, true);
    DBGrid->viewport()->update();
}

void TFrmAnalyze::menuViewClick()
{
    // Only fields marked visible come back, so columns that the labelling hid (a caption with no
    // label) stay hidden.
    for (int c = 0; c < DBGrid->Model()->columnCount(); ++c)
        if (const db::Field* field = DBGrid->Model()->FieldOf(c); field && field->Visible())
            DBGrid->setColumnHidden(c, false);
    DBGrid->viewport()->update();
}

void TFrmAnalyze::menuSumClick()
{
    const db::Field* field = Dm->QrAnalyze->Active() ? selectedField() : nullptr;
    if (!field || !field->IsNumeric())
        return;
    const ColumnSum sum = SumColumn(*Dm->QrAnalyze, field->Index());
    TFrmDspSum box(field->DisplayLabel(), sum, this);
    box.exec();
}

void TFrmAnalyze::btnPrintClick()
{
    if (!Dm->QrAnalyze->Active())
        return;
    // PrintTitle receives the last print's title along with the line, the period and the staff
    // member.
    printTitle_ = PrintTitle(chosenLine(), start(), end(), StaffFilter, printTitle_);
    const GridContent content(*DBGrid);
    // Too many rows are refused with a message giving both counts, and no preview is shown.
    if (content.RowCount() > MaxPrintRows) {
        Dialogs::Information(QString("인쇄할 자료가 %1건으로 너무 많습니다.\r\r조건을 지정하여 %2건 이하로 줄인 후 인쇄하세요.")
                                 .arg(db::FormatFloat("###,##0", content.RowCount()),
                                      db::FormatFloat("###,##0", MaxPrintRows)));
        return;
    }
    print::Preview(GridDocument(content, printTitle_, Clock().Now().date().toString("yyyy-MM-dd")), this);
}

void TFrmAnalyze::btnSaveClick(ExportFormat format)
{
    if (!Dm->QrAnalyze->Active())
        return;
    QString file = Dialogs::GetSaveFileName("저장", {}, ExportFilter(format));
    if (file.isEmpty())
        return;
    // The chosen format's extension is applied to the name the dialog returned.
    file = ExportFileName(file, ExportExtension(format));
    const GridContent content(*DBGrid);
    Progress progress(pnProgressbar, ProgressBar, content.RowCount());
    // row + 1 turns the zero-based row into a count, so the 2,000th row reaches a step.
    Dialogs::Guarded([&] { ExportGrid(content, format, file, [&](int row) { progress.step(row + 1); }); });
}

void TFrmAnalyze::OpenRecipients()
{
    if (const ReportLine* line = chosenLine(); line && line->recipients)
        line->recipients(start(), end());
}

bool TFrmAnalyze::recipientsReady()
{
    // A line without a list of its own never hands over the list an earlier one left.
    const ReportLine* line = chosenLine();
    // A line without a recipients builder is refused before anything opens.
    if (!line || !line->recipients)
        return false;
    // True only when the open ran without error and left rows in Dm->DmQuery.
    return Dialogs::Guarded([this] { OpenRecipients(); }) && Dm->DmQuery->Active() && !Dm->DmQuery->IsEmpty();
}

void TFrmAnalyze::handOver(const Seam<void(QWidget*)>& form)
{
    // The form runs inside Dialogs::Guarded, and only with a ready list.
    if (recipientsReady())
        Dialogs::Guarded([&] { form(this); });
}

void TFrmAnalyze::menuSuremClick()
{
    if (!recipientsReady())
        return;
    // The panel is visible while the SMS form uses the bar. Hide's destructor hides it on every
    // return, including after a failure that Guarded catches.
    pnProgressbar->show();
    struct Hide {
        QWidget* panel;
        ~Hide() { panel->hide(); }
    } hide{pnProgressbar};
    Dialogs::Guarded([this] { ShowSuremRecipients(this, ProgressBar); });
}
