/*
 * Turns the start and end typed for one column into a range condition and runs the dialog that
 * collects them. MakeConditionBound reads one typed bound; for a numeric column it keeps only a
 * well-formed number, otherwise it keeps the trimmed text. MakeCondition builds a fragment with
 * two named markers and the values to bind to them. SetCondition files the result under the
 * column's label. TFrmFillter's apply checks both boxes before it accepts, so callers should read
 * Start() and End() only after an accepted exec().
 */
#include "analysis/uFillter.h"

#include "common/DialogButtons.h"
#include "common/FormKeys.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

std::optional<ConditionBound> MakeConditionBound(const QString& typed, bool numeric)
{
    // A text bound never fails: an empty box gives an empty value and an empty text.
    if (!numeric)
        return ConditionBound{typed.trimmed(), typed.trimmed()};
    QString text = typed;
    text.remove(QRegularExpression(QStringLiteral("[\\s,]")));
    // The typographic minus sign U+2212 becomes an ASCII hyphen so that the pattern below accepts
    // it.
    text.replace(QChar(0x2212), QChar('-'));
    // The pattern accepts "12", "12.", "12.5" and ".5", each with an optional minus. An empty text
    // does not match, so an empty numeric box is refused.
    static const QRegularExpression number(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool whole = false;
    // A text without a point that overflows qlonglong, such as twenty nines, leaves whole false
    // and falls through to a double.
    const qlonglong n = text.contains('.') ? 0 : text.toLongLong(&whole);
    return ConditionBound{whole ? QVariant(n) : QVariant(text.toDouble()), text};
}

TMyCollectionItem MakeCondition(const QString& label, const QString& column, const QString& field,
                                const ConditionBound& start, const ConditionBound& end)
{
    TMyCollectionItem c;
    // The markers are the field name with "_a" and "_b". For field Price the fragment is "(Price
    // >= :Price_a) AND (Price <= :Price_b)", with the column as the statement names it.
    c.StartMarker = field + "_a";
    c.EndMarker = field + "_b";
    c.SetValues(label, "(" + column + " >= :" + c.StartMarker + ")" + " AND (" + column + " <= :" + c.EndMarker + ")",
                "(\"" + start.shown + " <= 조건 <= " + end.shown + "\")");
    c.StartValue = start.value;
    c.EndValue = end.value;
    return c;
}

void SetCondition(TMyCollection& conditions, const TMyCollectionItem& condition)
{
    // The check is needed because DeleteByName throws when the name is absent. Deleting and then
    // adding moves a replaced condition to the end.
    if (conditions.IndexOfName(condition.Name) >= 0)
        conditions.DeleteByName(condition.Name);
    conditions.Add() = condition;
}

QString ConditionLine(const TMyCollectionItem& condition)
{
    return condition.Name + "  :  " + condition.FilterLabel;
}

QString SortLine(const QString& label, bool ascending)
{
    return (ascending ? QStringLiteral("오름차순 정렬: [ ") : QStringLiteral("내림차순 정렬: [ ")) + label + " ]";
}

TFrmFillter::TFrmFillter(const QString& label, bool numeric, const QString& start, QWidget* parent)
    : QDialog(parent), numeric_(numeric)
{
    setWindowTitle("조건지정 [ " + label + " ]");
    auto* grid = new QGridLayout(this);
    edtStart = new QLineEdit(start, this);
    edtEnd = new QLineEdit(this);
    grid->addWidget(new QLabel("시작 조건", this), 0, 0);
    grid->addWidget(edtStart, 0, 1);
    grid->addWidget(new QLabel("종료 조건", this), 1, 0);
    grid->addWidget(edtEnd, 1, 1);
    const DialogButtons buttons = MakeDialogButtons("적용", this);
    btnOk = buttons.accept;
    btnCancel = buttons.cancel;
    grid->addWidget(buttons.row, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* keys = new FormKeys(this);
    for (QWidget* edit : {edtStart, edtEnd})
        keys->Walk(edit, FormKeys::Key::Enter | FormKeys::Key::Arrows);
    for (QWidget* button : {btnOk, btnCancel})
        keys->Walk(button, FormKeys::Key::Arrows);
    connect(btnOk, &QPushButton::clicked, this, &TFrmFillter::apply);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(320);
}

void TFrmFillter::apply()
{
    const auto start = MakeConditionBound(edtStart->text(), numeric_);
    const auto end = MakeConditionBound(edtEnd->text(), numeric_);
    // The start box is checked first, so when both bounds are bad the warning and the focus go to
    // the start box.
    QLineEdit* bad = !start ? edtStart : !end ? edtEnd : nullptr;
    if (bad) {
        Dialogs::Warning("'" + bad->text() + "'은(는) 숫자가 아닙니다.\r\r숫자와 마이너스(-), 소수점(.)만 입력하세요.");
        bad->setFocus();
        bad->selectAll();
        return;
    }
    // The bounds are stored only once both are valid. A refused apply leaves the earlier values
    // and keeps the dialog open.
    start_ = *start;
    end_ = *end;
    accept();
}
