#pragma once
#include <QString>

#include <cstdint>

class QWidget;

// The two SMS services' client libraries, loaded at run time: "surem.dll" for the surem forms and
// "x_msggate_r.dll" for the Xroshot form. Each has one program-wide module handle and one table of
// function pointers shared by every form of that library; a handle below 32 means not loaded.
//
// A library is loaded only by its absolute path, from the program's folder or the download folder.
// A missing library is offered for download; a downloaded file is kept only as the maker's signed
// manifest lists it.

using XroshotCallback = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);

// Bound in this order; every text is a NUL-terminated code-page-949 string.
struct SuremExports {
    int32_t (*SMSConnect)(int32_t* connection);
    int32_t (*SMSClose)(int32_t connection);
    int32_t (*UserLogin)(const char* id, const char* password, char* sender32, char* callback10a,
                         char* callback10b, char* callback10c, int32_t* cash, int32_t* price);
    int32_t (*UserCashCheck)(const char* id, const char* company, int32_t zero, int32_t* cash, int32_t* price);
    int32_t (*SMSSend)(int32_t connection, int32_t count, int32_t indexInConnection, int32_t indexInQueue,
                       const char* id, const char* sender, const char* company, const char* partner, const char* hp1,
                       const char* hp2, const char* hp3, const char* name, const char* callback1,
                       const char* callback2, const char* callback3, const char* message, const char* date,
                       const char* time, int32_t* cash, int32_t* unused);
    int32_t (*SMSUnitSend)(const char* id, const char* sender, const char* company, const char* partner,
                           const char* callback1, const char* callback2, const char* callback3, const char* name,
                           const char* hp1, const char* hp2, const char* hp3, const char* message, const char* date,
                           const char* time, int32_t one);
};

struct XroshotExports {
    int32_t (*fn_x_bind)(int32_t one, const char* id, const char* password, const char* domain, int32_t one2,
                         XroshotCallback callback, int32_t zero1, int32_t zero2, int32_t* result);
    int32_t (*fn_x_unbind)(const char* id, const char* password);
    int32_t (*fn_x_money_status)(const char* id, const char* domain, const char* number, const char* client,
                                 int32_t* billing, int32_t* payment, int32_t* o3, int32_t* balance, int32_t* o5,
                                 int32_t* o6, int32_t* o7, int32_t* o8, int32_t* o9, int32_t* o10, int32_t* o11,
                                 int32_t* result);
    int32_t (*fn_x_submit)();
    int32_t (*fn_x_submit_2)(int32_t kind, int32_t one, int32_t one2, const char* id, const char* domain,
                             const char* serviceCode, const char* client, int32_t batch, const char* subject,
                             const char* sendTime, const char* callbackNumber, int32_t answers, int32_t count,
                             const char* list, const char* smsText, const char* voiceText, int32_t zero,
                             const char* empty);
    int32_t (*fn_x_user_info)(const char* id, const char* domain, const char* serviceCode, const char* client,
                              char* number, char* unused, char* sender, char* mobile, int32_t* result);
};

// The pointers of the loaded libraries; all null while a library is not loaded.
extern SuremExports Surem;
extern XroshotExports Xroshot;

// Load the library, offering the download when needed, and bind the exports; the handle is 32 or
// more when the library is there. The owner is the calling form, which owns the download dialog.
int LoadSuremLibrary(QWidget* owner);
int LoadXroshotLibrary(QWidget* owner);
// Free the library for a handle of 32 or more; otherwise nothing.
void FreeSuremLibrary(int handle);
void FreeXroshotLibrary(int handle);
// Show the download dialog; true when it was closed by its button.
bool OfferSuremDllDownload(QWidget* owner);
bool OfferXroshotDllDownload(QWidget* owner);

