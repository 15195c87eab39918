/*
 * Builds the post-code row dialog from a table of labels and field names. It binds one line edit
 * to each field of the row the caller passes in, and the RecordDialog base supplies the buttons.
 */
#include "shell/uZipcodeInput.h"

#include "platform/InputMode.h"

#include <QLineEdit>

TFrmZipcodeInput::TFrmZipcodeInput(db::DataSet& row, QWidget* owner)
    : RecordDialog(row, QStringLiteral("우편번호 수정"), owner)
{
    setObjectName("FrmZipcodeInput");
    const QList<QPair<QString, QString>> fields{
        {"시 도", "sido"}, {"시군구", "gugun"}, {"읍면동", "dong"}, {"리", "ri"},
        {"번지", "Bunji"}, {"도서", "iland"},   {"대량", "abulk"},  {"우편번호", "zipcode"},
    };
    for (const auto& [label, field] : fields) {
        QLineEdit* edit = AddEdit(label, field, Flag::Arrows);
        // Only the post code and the 번지 box keep the default input mode; every other field gets
        // Hangul input.
        if (field != "zipcode" && field != "Bunji")
            SetHangulInput(edit);
    }
    AddButtons();
    btnApply = BtnApply();
    btnCancel = BtnCancel();
    resize(360, 0);
}
