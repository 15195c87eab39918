#include "shell/Wiring.h"

#include "analysis/uAnalyze.h"
#include "customers/uCustomer.h"
#include "data/uDm.h"
#include "messaging/uDllDownLoad.h"
#include "messaging/uSuremOnece.h"
#include "platform/db/Table.h"
#include "shell/ShellSeams.h"
#include "support/Modal.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDataFolder.h"

#include <QAction>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Start-up's wiring, undone afterwards so that the other tests find every seam empty.
class WiringTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (SeamBase* seam : SeamBase::All())
            seam->Clear();
    }
};

}

TEST_F(WiringTest, StartUpFillsEverySeamThatIsDeclared)
{
    // The registry holds the seams of every layer, the ones start-up filled late among them.
    const QList<SeamBase*>& all = SeamBase::All();
    for (const SeamBase* seam : std::initializer_list<const SeamBase*>{
             &CustomerSeams::OpenSms, &CustomerSeams::SetupReader, &StartAutoUpdate, &ShowLabelRecipients})
        EXPECT_TRUE(all.contains(seam)) << seam->What().toStdString();

    WireSeams();
    QStringList empty;
    for (const SeamBase* seam : all)
        if (!seam->Filled())
            empty << seam->What();
    EXPECT_TRUE(empty.isEmpty()) << empty.join(", ").toStdString();
}

TEST_F(WiringTest, TheCustomerPopupOpensTheOneOffSmsFormForTheCustomer)
{
    TestDataFolder folder;
    ScriptedDialogs dialogs;
    auto dm = std::make_unique<TDm>(folder.dataPath());
    Dm = dm.get();
    const auto add = [](db::Table& t, const QString& gono, const QString& name, const QString& mobile) {
        t.Append();
        t.FieldByName("Gono").SetAsString(gono);
        t.FieldByName("Name").SetAsString(name);
        t.FieldByName("Handphone").SetAsString(mobile);
        t.Post();
    };
    Dm->DbSetup->Append();
    Dm->DbSetup->FieldByName("ReadStart").SetAsInteger(1);
    Dm->DbSetup->FieldByName("ReadEnd").SetAsInteger(5);
    Dm->DbSetup->Post();
    add(*Dm->DbGomast, "00001", "김하나", "010-1111-2222");
    add(*Dm->DbGomast, "00002", "이두리", "011-345-6789");
    add(*Dm->DbGomast, "00003", "박세나", "");
    WireSeams();
    {
        TFrmCustomer screen;
        screen.show();
        Dm->DbGomast->SetIndexName("IGONO");
        ASSERT_TRUE(Dm->DbGomast->FindKey({"00002"}));
        QAction* sms = nullptr;
        for (QAction* a : screen.findChildren<QAction*>())
            if (a->text() == "문자 전송")
                sms = a;
        ASSERT_TRUE(sms);

        // No service library here: its download offer is declined, and the form opens without it.
        OnModal<TFrmDllDownLoad>([](TFrmDllDownLoad* offer) { offer->reject(); });
        QStringList filled;
        OnModal<TFrmSuremOnece>([&](TFrmSuremOnece* form) {
            filled = {form->edtName->text(), form->edtHp1->text(), form->edtHp2->text(), form->edtHp3->text()};
            form->reject();
        });
        sms->trigger();
        EXPECT_EQ(filled, (QStringList{"이두리", "011", "345", "6789"}));
        screen.reject();
    }
    Dm = nullptr;
}
