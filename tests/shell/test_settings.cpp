/*
 * Checks the settings code. The auto-update choice is stored in the ini file and asked only while
 * unset. The printer index is picked from check boxes. The setup form handles its single DbSetup
 * row, its ini choices, number checks, byte caps and key navigation. The shop-info form posts only
 * through its button. Each Settings test gets a fixed list of three printer names, removed again
 * in TearDown, plus helpers to write and read ini integers, to seed and read the one setup row,
 * and to set or read the printer check list. Callbacks given to WhenShown act on the form that
 * ShowSetup or ShowShopInfo then shows.
 */
#include "shell/AutoUpdate.h"
#include "shell/uMenu.h"
#include "shell/uSetup.h"
#include "shell/uUser.h"

#include "data/uDm.h"
#include "platform/IniFile.h"
#include "platform/db/Table.h"
#include "platform/print/Printers.h"
#include "support/DataModuleTest.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"
#include "support/Typing.h"
#include "AdminTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Settings : public DataModuleTest {
protected:
    ScriptedDialogs dialogs;
    QString ini = folder.programPath() + "/Velona.ini";

    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Three names give the setup form three printer rows, so checks() returns three values.
        print::SetPrinterNamesSource([] { return QStringList{"Office", "Receipt", "PDF"}; });
    }
    void TearDown() override
    {
        // An empty source drops the fixed list so it does not carry into other tests.
        print::SetPrinterNamesSource({});
        DataModuleTest::TearDown();
    }

    void writeIni(const QString& section, const QString& key, int value) { IniFile(ini).WriteInteger(section, key, value); }
    // -99 tells a missing key apart from the stored values 1, 0 and -1.
    int readIni(const QString& section, const QString& key) { return IniFile(ini).ReadInteger(section, key, -99); }

    void setupRow(const QList<QPair<QString, QVariant>>& values)
    {
        db::Table& t = *dm->DbSetup;
        // Appends only when the table is empty and edits otherwise, so repeated calls keep a
        // single row.
        t.IsEmpty() ? t.Append() : t.Edit();
        for (const auto& [field, value] : values)
            t.FieldByName(field).SetValue(value);
        t.Post();
    }
    // Numeric fields come back as text, e.g. BackupChk 7 reads as "7".
    QString setup(const QString& field) { return dm->DbSetup->FieldByName(field).AsString(); }

    static void check(TFrmSetup& f, int row, bool on)
    {
        f.CheckListBox->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    static QList<bool> checks(TFrmSetup& f)
    {
        QList<bool> r;
        for (int i = 0; i < f.CheckListBox->count(); ++i)
            r << (f.CheckListBox->item(i)->checkState() == Qt::Checked);
        return r;
    }
};

TEST(AutoUpdateChoice, AskedOnceAndStored)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Velona.ini");
    ScriptedDialogs dialogs;
    // The queued Yes answers the first question; 1 is stored, and the second read returns 1 from
    // the ini.
    dialogs.answer(Dialogs::Answer::Yes);
    EXPECT_EQ(ReadAutoUpdate(ini), 1);
    EXPECT_EQ(dialogs.last(), "프로그램 실행시 새로운 버전을\r\n확인하시겠습니까?");
    EXPECT_EQ(IniFile(ini).ReadInteger("UPDATE", "AUTO", -1), 1);
    EXPECT_EQ(ReadAutoUpdate(ini), 1);

    QFile::remove(ini);
    dialogs.answer(Dialogs::Answer::No);
    EXPECT_EQ(ReadAutoUpdate(ini), -1);  // the first No counts for this start only
    // The second read asks nothing: only two questions have been shown, one per cleared ini.
    EXPECT_EQ(ReadAutoUpdate(ini), 0);
    EXPECT_EQ(dialogs.shown().size(), 2);

    // Without a network no check, but the question still comes on a first start.
    QFile::remove(ini);
    dialogs.answer(Dialogs::Answer::Yes);
    // With no network the question is still asked, making three, but no check is made.
    EXPECT_FALSE(ShouldCheckUpdate(ini, [] { return false; }));
    EXPECT_EQ(dialogs.shown().size(), 3);
    EXPECT_TRUE(ShouldCheckUpdate(ini, [] { return true; }));
    WriteAutoUpdate(ini, 0);
    // A stored 0 turns the check off without asking again, so the count stays at three.
    EXPECT_FALSE(ShouldCheckUpdate(ini, [] { return true; }));
    EXPECT_EQ(dialogs.shown().size(), 3);
}

TEST(SetupPrinter, TheLastCheckedEntryWins)
{
    // The index of the last true entry, or -1 when none is set or the list is empty.
    EXPECT_EQ(CheckedPrinterIndex({}), -1);
    EXPECT_EQ(CheckedPrinterIndex({false, false}), -1);
    EXPECT_EQ(CheckedPrinterIndex({true, false, true}), 2);
    EXPECT_EQ(CheckedPrinterIndex({false, true, false}), 1);
}

TEST_F(Settings, EmptyTableGetsARowWithOnlyTheTypedFields)
{
    // A stored choice keeps the update question from popping up while the form is open.
    writeIni("UPDATE", "AUTO", 0);
    ASSERT_TRUE(dm->DbSetup->IsEmpty());
    WhenShown<TFrmSetup>([](TFrmSetup& f) {
        EXPECT_EQ(Dm->DbSetup->State(), db::DataSetState::Insert);
        TypeText(f.box("BirthChk"), "7");
        f.combo("Reader")->setEditText("TW2000");
        QTest::mouseClick(f.btnApply, Qt::LeftButton);
    });
    ShowSetup(nullptr);
    ASSERT_EQ(dm->DbSetup->RecordCount(), 1);
    EXPECT_EQ(dm->DbSetup->State(), db::DataSetState::Browse);
    EXPECT_EQ(setup("BirthChk"), "7");
    EXPECT_EQ(setup("Reader"), "TW2000");
    // Fields left untouched stay null; the form writes no defaults into a new row.
    for (const char* f : {"Port", "ReadEnd", "SaleCash", "BackupChk", "BackupPath", "Title"})
        EXPECT_TRUE(dm->DbSetup->FieldByName(f).IsNull()) << f;
}

TEST_F(Settings, CloseBoxDropsTheRowsEditButStoresBothChoices)
{
    setupRow({{"Reader", "KT2220"}, {"BackupChk", 7}, {"SaleCash", 1.5}});
    writeIni("UPDATE", "AUTO", 0);
    // Index 0 checks the first printer row when the form opens.
    writeIni("Printer", "indx", 0);
    WhenShown<TFrmSetup>([](TFrmSetup& f) {
        EXPECT_EQ(f.combo("Reader")->currentText(), "KT2220");
        EXPECT_EQ(f.box("SaleCash")->text(), "1.5");
        EXPECT_FALSE(f.OnlineCheckBox->isChecked());
        EXPECT_EQ(checks(f), (QList<bool>{true, false, false}));
        TypeInto(f.box("BackupChk"), "30");
        f.combo("Reader")->setEditText("NONE");
        f.OnlineCheckBox->setChecked(true);
        check(f, 1, true);
        // Row 0 is still checked, so all three are checked and the last, index 2, is the one
        // stored.
        check(f, 2, true);
        // Left by the close box.
    });
    ShowSetup(nullptr);
    EXPECT_EQ(dm->DbSetup->State(), db::DataSetState::Browse);
    EXPECT_EQ(setup("Reader"), "KT2220");
    EXPECT_EQ(setup("BackupChk"), "7");
    EXPECT_EQ(readIni("UPDATE", "AUTO"), 1);
    EXPECT_EQ(readIni("Printer", "indx"), 2);
}

TEST_F(Settings, PrinterBeyondTheListChecksNothingAndStaysWhenNoneIsChosen)
{
    setupRow({{"Reader", "NONE"}});
    writeIni("UPDATE", "AUTO", 1);
    // Index 5 lies past the three printers, so no row is checked.
    writeIni("Printer", "indx", 5);
    WhenShown<TFrmSetup>([](TFrmSetup& f) {
        EXPECT_TRUE(f.OnlineCheckBox->isChecked());
        EXPECT_EQ(checks(f), (QList<bool>{false, false, false}));
        f.OnlineCheckBox->setChecked(false);
        f.btnApplyClick();
    });
    ShowSetup(nullptr);
    // Applying with no row checked leaves the stored index as it was.
    EXPECT_EQ(readIni("Printer", "indx"), 5);
    EXPECT_EQ(readIni("UPDATE", "AUTO"), 0);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(Settings, UnsetUpdateChoiceIsAskedWhenTheFormShows)
{
    setupRow({{"Reader", "NONE"}});
    // With AUTO unset, showing the form asks the question; the queued Yes checks the box.
    dialogs.answer(Dialogs::Answer::Yes);
    WhenShown<TFrmSetup>([](TFrmSetup& f) { EXPECT_TRUE(f.OnlineCheckBox->isChecked()); });
    ShowSetup(nullptr);
    EXPECT_EQ(dialogs.last(), "프로그램 실행시 새로운 버전을\r\n확인하시겠습니까?");
    EXPECT_EQ(readIni("UPDATE", "AUTO"), 1);
}

TEST_F(Settings, NumbersAreCheckedOnLeavingAndTextIsCappedByItsBytes)
{
    setupRow({{"SaleCash", 3}, {"yhour", 30}});
    writeIni("UPDATE", "AUTO", 0);
    WhenShown<TFrmSetup>([this](TFrmSetup& f) {
        // The form must be the active window for focus and key clicks to reach its boxes.
        QApplication::setActiveWindow(&f);
        QLineEdit* cash = f.box("SaleCash");
        cash->setFocus();
        TypeInto(cash, "3%");
        QTest::keyClick(cash, Qt::Key_Return);
        // Return on a bad number shows the message, restores the last valid text and keeps the
        // focus on the box.
        EXPECT_EQ(dialogs.last(), "'3%'은(는) 올바른 숫자이(가) 아닙니다.");
        EXPECT_EQ(cash->text(), "3");
        EXPECT_TRUE(cash->hasFocus());

        // 32 syllables are 64 bytes, the width of Title; the 33rd is not taken.
        const QString syllables = QString(32, QChar(0xAC00));
        TypeText(f.box("Title"), syllables + QChar(0xAC01));
        EXPECT_EQ(f.box("Title")->text(), syllables);
        // TypeText adds to the shown "30", giving the stored "305".
        TypeText(f.box("yhour"), "5");
        TypeText(f.combo("Port")->lineEdit(), "X");  // "COM1" fills its four bytes
        // The typed X was refused; this replaces the text with COM3, which Apply stores.
        f.combo("Port")->setEditText("COM3");
        f.btnApplyClick();
    });
    ShowSetup(nullptr);
    EXPECT_EQ(setup("SaleCash"), "3");
    EXPECT_EQ(setup("Title"), QString(32, QChar(0xAC00)));
    EXPECT_EQ(setup("yhour"), "305");
    EXPECT_EQ(setup("Port"), "COM3");
}

TEST_F(Settings, EnterAndArrowsWalkTheControls)
{
    setupRow({{"Reader", "NONE"}});
    writeIni("UPDATE", "AUTO", 0);
    TFrmSetup f;
    f.show();
    QApplication::setActiveWindow(&f);
    f.box("ReadStart")->setFocus();
    // Return moves on to the next box without closing the form.
    QTest::keyClick(f.box("ReadStart"), Qt::Key_Return);
    EXPECT_TRUE(f.box("ReadEnd")->hasFocus());
    QTest::keyClick(f.box("ReadEnd"), Qt::Key_Up);
    EXPECT_TRUE(f.box("ReadStart")->hasFocus());
    f.combo("Reader")->setFocus();
    // Down on the reader combo moves to the port combo instead of changing the selection.
    QTest::keyClick(f.combo("Reader"), Qt::Key_Down);
    EXPECT_TRUE(f.combo("Port")->hasFocus());
    EXPECT_TRUE(f.isVisible());
}

TEST_F(Settings, ShopDataIsPostedOnlyByApply)
{
    WhenShown<TFrmUser>([](TFrmUser& f) {
        // With no shop row yet, the form opens DbUser in Insert.
        EXPECT_EQ(Dm->DbUser->State(), db::DataSetState::Insert);
        TypeInto(f.box("Sangho"), "벨로나 피부관리");
        TypeInto(f.box("Tel"), "02-555-1234");
        TypeInto(f.box("Juso2"), "2층");
        // The button posts the row and hides the form.
        f.Button1Click();
        EXPECT_FALSE(f.isVisible());
    });
    ShowShopInfo(nullptr);
    db::Table& shop = *dm->DbUser;
    ASSERT_EQ(shop.RecordCount(), 1);
    EXPECT_EQ(shop.FieldByName("Sangho").AsString(), "벨로나 피부관리");
    EXPECT_EQ(shop.FieldByName("Tel").AsString(), "02-555-1234");
    EXPECT_EQ(shop.FieldByName("Juso2").AsString(), "2층");

    WhenShown<TFrmUser>([](TFrmUser& f) {
        EXPECT_EQ(f.box("Sangho")->text(), "벨로나 피부관리");
        TypeInto(f.box("Sangho"), "다른 상호");
        // Finishing the edit does not post it; closing by the close box cancels the edit and the
        // stored name stays.
        emit f.box("Sangho")->editingFinished();
        // Left by the close box.
    });
    ShowShopInfo(nullptr);
    EXPECT_EQ(shop.State(), db::DataSetState::Browse);
    EXPECT_EQ(shop.RecordCount(), 1);
    EXPECT_EQ(shop.FieldByName("Sangho").AsString(), "벨로나 피부관리");
}

}
