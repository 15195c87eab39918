#include "common/DateBox.h"
#include "common/DbEdit.h"
#include "common/FieldBoxes.h"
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

TEST_F(DbEditTest, TakesWhatFitsTheFieldsWidthInCodePage949Bytes)
{
    TypeInto(box.get(), "이두리박세나");  // twelve bytes
    EXPECT_EQ(box->text(), "이두리박세");
    // A paste gives way at its end, never in half a character, and the text around it stays.
    const struct {
        QString shown;
        int cursor;
        QString pasted;
        QString taken;
    } pastes[] = {
        {"", 0, "abcdefghi박", "abcdefghi"},
        {"김하나", 1, "abcdef", "김abcd하나"},
        {"김하나", 3, "가나다라", "김하나가나"},
    };
    for (const auto& p : pastes) {
        SCOPED_TRACE(p.pasted.toStdString());
        box->setText(p.shown);
        box->setCursorPosition(p.cursor);
        QApplication::clipboard()->setText(p.pasted);
        box->paste();
        EXPECT_EQ(box->text(), p.taken);
    }
    TypeInto(box.get(), "이두리 abc");
    ASSERT_TRUE(box->UpdateRecord());
    EXPECT_EQ(table->FieldByName("Name").AsString(), "이두리 abc");
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(DbEditTest, CharactersTheCodePageLacksAreRefusedWithAMessage)
{
    for (const QString& odd : {QString::fromUtf8("𠀀"), QString::fromUtf8("Å"), QString::fromUtf8("฿"), QString::fromUtf8("ｱ")}) {
        SCOPED_TRACE(odd.toStdString());
        dialogs.clear();
        TypeInto(box.get(), "박" + odd);
        EXPECT_EQ(box->text(), "김하나");
        QApplication::clipboard()->setText("세나" + odd);
        box->selectAll();
        box->paste();
        EXPECT_EQ(box->text(), "김하나");
        QApplication::processEvents();
        EXPECT_EQ(dialogs.texts(), QStringList(2, "저장할 수 없는 글자는 넣을 수 없습니다."));
        ASSERT_TRUE(box->UpdateRecord());
        EXPECT_EQ(table->FieldByName("Name").AsString(), "김하나");
    }
}

// A fixed drop-down writes back only a choice the user made: a stored value that is not among its items
// stays, and an empty field stays empty unless the box is to show the first item.
TEST(FieldBoxesTest, AFixedDropDownKeepsWhatItDidNotChange)
{
    struct Case {
        const char* stored;
        int flags;
        const char* shown;
        const char* written;
    };
    for (const Case& c : {Case{"퇴사한 직원", TFieldBoxes::Plain, "퇴사한 직원", "퇴사한 직원"},
                          Case{"", TFieldBoxes::Plain, "", ""},
                          Case{"", TFieldBoxes::FirstWhenEmpty, "제한없음", "제한없음"}}) {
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
            EXPECT_EQ(birthday->Text(), c.stored);
            ASSERT_TRUE(boxes.Store());
        }
        EXPECT_EQ(table.FieldByName("Memo").AsString(), "첫 줄\n둘째 줄");
    }
}

}
