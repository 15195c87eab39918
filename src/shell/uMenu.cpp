/*
 * Implements the procedures behind the main menu's items, each taking the main form as owner. Most
 * open a form modally through ShowModal, either into a global form pointer or, through ShowForm,
 * into a fresh local one. Some check a precondition first and show a message or offer a download
 * instead: staff rows, product rows, analysis rights, or whether the help file or update utility
 * exists. ShowSetup pairs the setup form with posting or cancelling the edit it leaves open on
 * Dm->DbSetup. RunUpdateUtility clears LoggedIn when it starts the utility, and the menu's handler
 * reads that to close the main window.
 */
#include "shell/uMenu.h"

#include "analysis/uAnalyze.h"
#include "cashbook/uAccount.h"
#include "common/DateBox.h"
#include "common/ShowModal.h"
#include "customers/uBirthDayCalcu.h"
#include "customers/uCustomer.h"
#include "common/UserRights.h"
#include "data/uDm.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "platform/SystemClock.h"
#include "platform/db/Table.h"
#include "sales/uClinicStyle.h"
#include "shell/uAbout.h"
#include "shell/uBackup.h"
#include "shell/uDataRebuild.h"
#include "shell/uDownload.h"
#include "shell/uHelpDown.h"
#include "shell/uLogin.h"
#include "shell/uRestore.h"
#include "shell/uSetup.h"
#include "shell/uUser.h"
#include "shell/uUserList.h"
#include "shell/uZipcode.h"
#include "shell/uZipcodeDownload.h"
#include "staff/uDamdang.h"
#include "staff/uInoutChk.h"
#include "stock/uCompany.h"
#include "stock/uSangpum.h"
#include "stock/uSangpumIO.h"

#include <QFileInfo>


namespace {

// The same for a form without a global reference.
template <class Form>
int ShowForm(QWidget* owner)
{
    // A fresh null pointer each call, so no global keeps the form. ShowForm returns ShowModal's
    // result, which ShowSetup compares with Accepted.
    Form* form = nullptr;
    return ShowModal(form, owner);
}

// A null, inactive or empty table all count as having no rows.
bool HasRows(db::Table* table) { return table && table->Active() && !table->IsEmpty(); }

}

void ShowCustomers(QWidget* owner) { ShowModal(FrmCustomer, owner); }

void ShowAttendance(QWidget* owner)
{
    // Attendance needs at least one staff row. Dm itself is dereferenced here and must not be
    // null.
    if (!HasRows(Dm->DbDamdang)) {
        Dialogs::ShowMessage(QStringLiteral("등록된 직원이 없습니다.\r\r직원(담당자)을 등록 후 사용하세요"));
        return;
    }
    // The attendance screen sets the clock from the login's time server.
    TFrmInoutChk form(LoginTimeServer, owner);
    // The dialog lives on the stack, so it is freed when exec returns.
    form.exec();
}

void ShowStockIO(QWidget* owner)
{
    if (!HasRows(Dm->DbSangpum)) {
        Dialogs::ShowMessage(QStringLiteral("등록된 상품이 없습니다.\r\r상품과 거래처를 등록 후 입고처리하세요"));
        return;
    }
    ShowModal(FrmSangpumIO, owner);
}

void ShowCashBook(QWidget* owner)
{
    TFrmAccount form(owner);
    // Both date boxes start on today, so the cash book opens on a one-day span.
    const QDate today = Clock().Now().date();
    form.Date1->SetDate(today);
    form.Date2->SetDate(today);
    form.exec();
}

void ShowAnalysis(QWidget* owner)
{
    // When MayOpenAnalysis returns false, nothing opens.
    if (MayOpenAnalysis())
        ShowModal(FrmAnalyze, owner);
}
void ShowSetup(QWidget* owner)
{
    db::Table& setup = *Dm->DbSetup;
    // The row is posted only when the form was accepted and Guarded reports the post went through.
    // In every other case, including a cancelled form or a failed post, the code falls through
    // below.
    if (ShowForm<TFrmSetup>(owner) == QDialog::Accepted && Dialogs::Guarded([&] { setup.Post(); }))
        return;
    // Cancel runs only while an edit or insert is still pending, so a row left in edit mode by the
    // setup form is dropped.
    if (setup.State() == db::DataSetState::Edit || setup.State() == db::DataSetState::Insert)
        setup.Cancel();
}
void ShowCompanies(QWidget* owner) { ShowModal(FrmCompany, owner); }
void ShowProducts(QWidget* owner) { ShowModal(FrmSangpum, owner); }
void ShowClinicStyles(QWidget* owner) { ShowForm<TFrmClinicStyle>(owner); }
void ShowStaff(QWidget* owner) { ShowForm<TFrmDamdang>(owner); }
void ShowUserList(QWidget* owner) { ShowForm<TFrmUserList>(owner); }
void ShowZipcodes(QWidget* owner) { ShowForm<TFrmZipcode>(owner); }
void ShowShopInfo(QWidget* owner) { ShowForm<TFrmUser>(owner); }
void ShowDataRebuild(QWidget* owner) { ShowForm<TFrmDataRebuild>(owner); }

void ShowBirthdayUpdate(QWidget* owner) { ShowForm<TFrmBirthDayCalcu>(owner); }

void ShowBackup(QWidget* owner) { ShowForm<TFrmBackup>(owner); }

void ShowRestore(QWidget* owner) { ShowForm<TFrmRestore>(owner); }

void ShowAbout(QWidget* owner) { ShowForm<TFrmAbout>(owner); }
void ShowUtilityDownload(QWidget* owner) { ShowForm<TFrmDownload>(owner); }

void ShowZipcodeDownload(QWidget* owner) { ShowForm<TFrmZipcodeDownload>(owner); }

void OpenHelpFile(QWidget* owner)
{
    // When the help file is present, the shell opens it. Otherwise the user is asked whether to
    // download it, and only a yes opens the download form.
    const QString help = ProgramFile("velona.chm");
    if (QFileInfo::exists(help)) {
        Shell::OpenFile(help);
        return;
    }
    if (Dialogs::Confirm(QStringLiteral("도움말 파일이 없습니다. \r다운로드 할까요?")))
        ShowForm<TFrmHelpDown>(owner);
}

void RunUpdateUtility(QWidget* owner)
{
    const QString utility = ProgramFile("vlutil.exe");
    if (QFileInfo::exists(utility)) {
        Shell::OpenFile(utility);
        // The update item's handler sees the cleared flag and closes the main window.
        LoggedIn = false;
        return;
    }
    // Only Yes opens the utility download; No does nothing.
    if (Dialogs::MessageDlg(QStringLiteral("업데이트 유틸리티가 없습니다.\r\r유틸리티를 다운로드 할까요?"),
                            Dialogs::Kind::Information, Dialogs::Buttons::YesNo)
        == Dialogs::Answer::Yes)
        ShowUtilityDownload(owner);
}
