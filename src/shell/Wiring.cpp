/*
 * Assigns a lambda or function to each seam the lower units expose, binding it to the real forms
 * and to the globals Dm and FrmCustomer. The lambdas read FrmCustomer when they run, not when they
 * are wired, so the customer form must exist by the time a seam fires.
 */
#include "shell/Wiring.h"

#include "analysis/uAnalyze.h"
#include "customers/uCustomer.h"
#include "customers/uGloval.h"
#include "customers/uLabelPrint.h"
#include "customers/uYeyak.h"
#include "data/uDm.h"
#include "devices/CardDevices.h"
#include "devices/uCapture.h"
#include "messaging/uEmail.h"
#include "messaging/uSurem.h"
#include "messaging/uSuremOnece.h"
#include "messaging/uXroshot.h"
#include "platform/SystemClock.h"
#include "sales/uInPay.h"
#include "sales/uPrepaid.h"
#include "shell/AutoUpgrader.h"
#include "shell/ShellSeams.h"

#include <QDate>

// Each seam that a working unit declares for a form elsewhere is filled here, and only here, so that
// the program's own calls and a test's stand-ins never mix.
void WireSeams()
{
    // The recipients list uses the data module's shared query, so Dm must be open when this runs.
    ShowSuremRecipients = [](QWidget* owner, QProgressBar* progress) {
        ShowSurem(owner, *Dm->DmQuery, progress, false);
    };
    ShowXroshotRecipients = [](QWidget* owner) { ShowXroshot(owner); };
    ShowEmailRecipients = [](QWidget* owner) { ShowEmail(owner); };
    ShowLabelRecipients = [](QWidget* owner) { ShowLabelPrint(owner); };
    CustomerSeams::OpenYeyak = [] { ShowYeyak(FrmCustomer); };
    CustomerSeams::OpenCapture = [](int driver) { ShowCapture(FrmCustomer, driver); };
    CustomerSeams::OpenSms = [](const QString& area, const QString& exchange, const QString& last4,
                                const QString& name) { ShowSuremOnece(FrmCustomer, area, exchange, last4, name); };
    // A plain function fits the seam's signature, so no lambda is needed.
    StartAutoUpdate = CheckUpdateAtStart;

    // The customer screen's package, deposit and payment forms, on the row it prepared.
    CustomerSeams::OpenPrepaid = [] {
        // A new entry starts on today's date as Clock() gives it.
        TFrmPrepaid form(TFrmPrepaid::Mode::New, FrmCustomer);
        form.SetDate(Clock().Now().date());
        form.exec();
    };
    CustomerSeams::EditPrepaid = [](const QString& gdate) {
        TFrmPrepaid form(TFrmPrepaid::Mode::Edit, FrmCustomer);
        // The date arrives as text in yyyy-MM-dd; any other format gives an invalid QDate.
        form.SetDate(QDate::fromString(gdate, "yyyy-MM-dd"));
        form.exec();
    };
    // Each payment form is a temporary that lives until its exec returns.
    CustomerSeams::OpenPreInPay = [] { TFrmInPay(PaymentKind::Deposit, FrmCustomer).exec(); };
    CustomerSeams::OpenInPay = [] { TFrmInPay(PaymentKind::Receivable, FrmCustomer).exec(); };

    CustomerSeams::SetupReader = [] {
        TFrmCustomer* f = FrmCustomer;
        // The devices object is made with new and not kept here; the later seams find it again
        // through CardDevices::Of on the customer form.
        auto* devices = new CardDevices({f, f->btnRead, f->btnIssue, f->btnInit, f->Memo, [f] { f->btnClinicClick(); },
                                         [](const QString& number) { NewCustomerWithNumber(number); },
                                         [f] { f->MoveUsedRegistry(); },
                                         [f] { f->ForceForeground(); }});
        devices->SetupReader();
    };
    CustomerSeams::CloseDevices = [] {
        // Each device seam does nothing when no reader was set up on the customer form.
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
