#include "shell/Wiring.h"

#include "analysis/uAnalyze.h"
#include "customers/CustomerLines.h"
#include "customers/uCustomer.h"
#include "customers/uGloval.h"
#include "data/uDm.h"
#include "devices/CardDevices.h"
#include "messaging/uEmail.h"
#include "messaging/uSurem.h"
#include "messaging/uXroshot.h"
#include "shell/AutoUpgrader.h"
#include "shell/ShellSeams.h"

// Each seam that a working unit declares for a form elsewhere is filled here, and only here, so that
// the program's own calls and a test's stand-ins never mix.
void WireSeams()
{
    ShowSuremRecipients = [](QWidget* owner, QProgressBar* progress) {
        ShowSurem(owner, *Dm->DmQuery, progress, false);
    };
    ShowXroshotRecipients = [](QWidget* owner) { ShowXroshot(owner); };
    ShowEmailRecipients = [](QWidget* owner) { ShowEmail(owner); };
    StartAutoUpdate = CheckUpdateAtStart;

    CustomerSeams::SetupReader = [] {
        TFrmCustomer* f = FrmCustomer;
        auto* devices = new CardDevices({f, f->btnRead, f->btnIssue, f->btnInit, f->Memo, [f] { f->btnClinicClick(); },
                                         [](const QString& number) { NewCustomerWithNumber(number); },
                                         [] { Dialogs::Guarded([] { MoveUsedRegistry(*Dm); }); },
                                         [f] { f->ForceForeground(); }});
        devices->SetupReader();
    };
    CustomerSeams::CloseDevices = [] {
        if (CardDevices* devices = CardDevices::Of(FrmCustomer))
            devices->CloseDevices();
    };
    CustomerSeams::CardStep = [] {
        if (CardDevices* devices = CardDevices::Of(FrmCustomer))
            devices->CardStep();
    };
    CustomerSeams::TerminalCardUpdate = [] {
        if (CardDevices* devices = CardDevices::Of(FrmCustomer))
            devices->TerminalCardUpdate();
    };
}
