#include "common/DbEdit.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"
#include "support/Typing.h"

#include <QApplication>
#include <QClipboard>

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

TEST_F(DbEditTest, TakesTheFieldsWidthInCodePage949Bytes)
{
    TypeInto(box.get(), "이두리박세나");  // twelve bytes
    EXPECT_EQ(box->text(), "김하나");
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

}
