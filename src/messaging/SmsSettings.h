#pragma once
#include <QString>

// The SMS services' fixed values: settings of the program, the same on every PC (the build gives
// them; a developer may point the download at another host through the environment). The per-PC
// values (IDs, callback numbers) live in "Velona.ini" with each form.
struct SmsServiceSettings {
    // The maker's web host that the client libraries are downloaded from ("/upfile/<name>", as its
    // signed manifest lists them).
    QString DllHost;
    // Where downloaded libraries are kept; the program's own folder is looked in first.
    QString DownloadFolder;
    QString XroshotDomain;
    QString XroshotServiceCode;  // 12 digits
    QString XroshotPartnerCode;  // 8 digits, for the member pages
    QString XroshotWebHost;
    QString SuremCompanyCode;    // such as "KQ-R4M-TD"
    QString SuremWebHost;
    QString SuremServiceTel;     // the service's customer-service number, in the status bar
};

// The values in force; tests change them in place.
SmsServiceSettings& SmsSettings();

// What the forms pass as the partner and as the client's address.
inline const char* const SmsPartnerName = "타르빅시스템";
inline const char* const SmsClientAddress = "127.0.0.1";
