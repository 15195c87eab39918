#include "common/DateBox.h"
#include "common/DbEdit.h"
#include "common/FieldBoxes.h"
#include "common/ReadOnlyBox.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"
#include "support/Typing.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using db::FieldType;

// A bound box on a String field of ten bytes, over a real table.
class DbEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.Open(folder.path());
        database.CreateTable({"Gomast", {{"No", FieldType::AutoInc}, {"Name", FieldType::String, 10}}, {"No"}, {}});
        database.Exec("INSERT INTO Gomast (Name) VALUES (?)", {QString("김하나")});
        table = std::make_unique<db::Table>(database, "Gomast.DB");
        table->Open();
        box = std::make_unique<DbEdit>(*table, "Name");
        box->show();
    }

    TempProgramFolder folder;
    db::Database database;
    std::unique_ptr<db::Table> table;
    std::unique_ptr<DbEdit> box;
    ScriptedDialogs dialogs;
};

// A keystroke that does not fit is not taken: the box keeps its text, cursor and selection, and what was
// typed before is still written. Of a paste the box takes what fits, at the cursor or in place of the
// selection, never half a character, and writes it.
TEST_F(DbEditTest, TakesWhatFitsTheFieldsWidthInCodePage949Bytes)
{
    TypeInto(box.get(), "이두리박");
    TypeText(box.get(), "세나");
    EXPECT_EQ(box->text(), "이두리박세");
    ASSERT_TRUE(box->UpdateRecord());
    EXPECT_EQ(table->FieldByName("Name").AsString(), "이두리박세");
    TypeInto(box.get(), "박세나이두리");  // from the input method at once, as a paste
    EXPECT_EQ(box->text(), "박세나이두");

    const struct {
        QString shown;
        int from, length;  // the selection, or the cursor when length is 0
        bool pasted;
        QString text;
        QString taken;
    } edits[] = {
        {"김하나박세", 5, 0, false, "가", "김하나박세"},
        {"김하나박세", 1, 0, false, "a", "김하나박세"},
        {"김하나박aa", 4, 1, false, "가", "김하나박aa"},
        {"김하나박aa", 4, 2, false, "가", "김하나박가"},
        {"", 0, 0, true, "abcdefghi박", "abcdefghi"},
        {"김하나", 1, 0, true, "abcdef", "김abcd하나"},
        {"김하나", 3, 0, true, "가나다라", "김하나가나"},
        {"김하나박세", 1, 2, true, "abcdefgh", "김abcd박세"},
        {"김하나박세", 2, 0, true, "ab", "김하나박세"},
        {"김하나", 3, 0, true, "\r\n가나", "김하나 가"},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE((e.shown + " " + e.text).toStdString());
        box->setText(e.shown);
        box->setSelection(e.from, e.length);
        if (e.pasted) {
            QApplication::clipboard()->setText(e.text);
            box->paste();
        } else {
            TypeText(box.get(), e.text);
        }
        EXPECT_EQ(box->text(), e.taken);
        if (e.taken == e.shown) {
            EXPECT_FALSE(box->isModified());
            EXPECT_EQ(box->cursorPosition(), e.from + e.length);
            EXPECT_EQ(box->selectedText(), e.shown.mid(e.from, e.length));
        } else {
            ASSERT_TRUE(box->UpdateRecord());
            EXPECT_EQ(table->FieldByName("Name").AsString(), e.taken);
        }
    }
    // A text the program sets is shown whole.
    box->setText("이두리박세나");
    EXPECT_EQ(box->text(), "이두리박세나");
    TypeInto(box.get(), "이두리 abc");
    ASSERT_TRUE(box->UpdateRecord());
    EXPECT_EQ(table->FieldByName("Name").AsString(), "이두리 abc");
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// Typed or pasted, a character the code page lacks is refused with a message that names it; a text the
// program sets leaves no message behind.
TEST_F(DbEditTest, CharactersTheCodePageLacksAreRefusedWithAMessageNamingThem)
{
    const struct {
        QString odd;
        QString named;
    } cases[] = {{"𠀀", "'𠀀'"}, {"Å", "'Å'"}, {"฿", "'฿'"}, {"ｱ", "'ｱ'"}, {"\u200D", "U+200D"}, {"e\u0301", "U+0301"},
                   {"😀😁😂🤣😃😄😅😆😉😊😋😎😀", "'😀' '😁' '😂' '🤣' '😃' '😄' '😅' '😆' '😉' '😊' 외 2자"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        dialogs.clear();
        TypeInto(box.get(), "박" + c.odd);
        EXPECT_EQ(box->text(), "김하나");
        QApplication::clipboard()->setText("세나" + c.odd);
        box->selectAll();
        box->paste();
        EXPECT_EQ(box->text(), "김하나");
        QApplication::processEvents();
        EXPECT_EQ(dialogs.texts(), QStringList(2, "저장할 수 없는 글자는 넣을 수 없습니다.\r넣지 않은 글자: " + c.named));
        ASSERT_TRUE(box->UpdateRecord());
        EXPECT_EQ(table->FieldByName("Name").AsString(), "김하나");
        box->setText("박" + c.odd);
        QApplication::processEvents();
        EXPECT_EQ(dialogs.texts().size(), 2);
        box->Load();
    }
}

// A read-only box shows each text it is given from its start, and the user still moves its cursor and
// selects in it: by keys in a box that takes the focus, by the mouse in one that the focus passes by.
TEST_F(DbEditTest, AReadOnlyBoxShowsEachTextFromItsStartAndLetsTheUserSelect)
{
    table->Append();
    table->FieldByName("Name").SetAsString("이두리박세");
    table->Post();
    MakeReadOnly(box.get());
    box->Load();
    EXPECT_EQ(box->cursorPosition(), 0);
    QApplication::setActiveWindow(box.get());
    box->setFocus();
    QTest::keyClick(box.get(), Qt::Key_End);
    QTest::keyClick(box.get(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(box->cursorPosition(), 4);
    EXPECT_EQ(box->selectedText(), "세");
    table->First();
    box->Load();
    EXPECT_EQ(box->text(), "김하나");
    EXPECT_EQ(box->cursorPosition(), 0);

    // The focus passes this one by; a click puts its cursor, and the same text set again (the data
    // moving back to the row) shows from its start.
    const QString name = "주식회사한빛코스메틱유통";
    std::unique_ptr<QLineEdit> shown(ReadOnlyBox(nullptr));
    shown->setText(name);
    EXPECT_EQ(shown->cursorPosition(), 0);
    shown->resize(80, shown->sizeHint().height());
    shown->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.get()));
    const int middle = shown->height() / 2;
    QTest::mouseClick(shown->windowHandle(), Qt::LeftButton, {}, QPoint(shown->width() - 4, middle));
    EXPECT_GT(shown->cursorPosition(), 0);
    shown->setText(name);
    EXPECT_EQ(shown->cursorPosition(), 0);
    QTest::mouseDClick(shown->windowHandle(), Qt::LeftButton, {}, QPoint(10, middle));
    EXPECT_EQ(shown->selectedText(), name);
}

// A fixed drop-down writes back only a choice the user made: a stored value that is not among its items
// stays, and an empty field stays empty unless the box is to show the first item.
TEST(FieldBoxesTest, AFixedDropDownKeepsWhatItDidNotChange)
{
    struct Case {
        const char* stored;
        TFieldBoxes::Flags flags;
        const char* shown;
        const char* written;
    };
    for (const Case& c : {Case{"퇴사한 직원", {}, "퇴사한 직원", "퇴사한 직원"},
                          Case{"", {}, "", ""},
                          Case{"", TFieldBoxes::Flag::FirstWhenEmpty, "제한없음", "제한없음"}}) {
        SCOPED_TRACE(c.stored);
        TempProgramFolder folder;
        db::Database database;
        database.Open(folder.path());
        database.CreateTable({"Users", {{"No", FieldType::AutoInc}, {"Level", FieldType::String, 20}}, {"No"}, {}});
        database.Exec("INSERT INTO Users (Level) VALUES (?)", {QString::fromUtf8(c.stored)});
        db::Table table(database, "Users.DB");
        table.Open();
        QWidget form;
        TFieldBoxes boxes(table, &form);
        QComboBox* level = boxes.Combo("Level", {"제한없음", "기능제한"}, false, c.flags);
        EXPECT_EQ(level->currentText(), QString::fromUtf8(c.shown));
        table.Edit();
        ASSERT_TRUE(boxes.Store());
        EXPECT_EQ(table.FieldByName("Level").AsString(), QString::fromUtf8(c.written));
    }
}

// A date box and a box of lines write back only what the user changed: a field the box cannot show as
// it is stays as it was, a text that is no date is refused with its message and the old value shown.
TEST(FieldBoxesTest, DateAndMemoBoxesWriteOnlyWhatChanged)
{
    struct Case {
        const char* stored;
        const char* typed;  // null: left as shown
        const char* written;
        const char* message;
    };
    const Case cases[] = {
        {"    -  -  ", nullptr, "    -  -  ", ""},
        {"2025-03-14", nullptr, "2025-03-14", ""},
        {"2025-03-14", "2025-04-01", "2025-04-01", ""},
        {"2025-03-14", "", "", ""},
        {"2025-03-14", "2025-02-30", "2025-03-14", "'2025-02-30'은(는) 올바른 날짜가 아닙니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " " + (c.typed ? c.typed : "-"));
        TempProgramFolder folder;
        ScriptedDialogs dialogs;
        db::Database database;
        database.Open(folder.path());
        database.CreateTable({"Gomast",
                              {{"No", FieldType::AutoInc}, {"BirthDay", FieldType::String, 10}, {"Memo", FieldType::Memo}},
                              {"No"},
                              {}});
        database.Exec("INSERT INTO Gomast (BirthDay, Memo) VALUES (?, ?)", {QString(c.stored), QString("첫 줄")});
        db::Table table(database, "Gomast.DB");
        table.Open();
        QWidget form;
        TFieldBoxes boxes(table, &form);
        DateBox* birthday = boxes.Date("BirthDay");
        QPlainTextEdit* memo = boxes.Memo("Memo");
        if (c.typed)
            birthday->setText(c.typed);
        memo->setPlainText("첫 줄\n둘째 줄");
        table.Edit();
        EXPECT_EQ(boxes.Store(), *c.message == 0);
        EXPECT_EQ(table.FieldByName("BirthDay").AsString(), c.written);
        EXPECT_EQ(dialogs.last(), c.message);
        if (*c.message) {
            EXPECT_EQ(birthday->TextWithoutBlanks(), c.stored);
            ASSERT_TRUE(boxes.Store());
        }
        EXPECT_EQ(table.FieldByName("Memo").AsString(), "첫 줄\n둘째 줄");
    }
}

}
