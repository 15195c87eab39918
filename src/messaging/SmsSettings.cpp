/*
 * Builds the service settings once, on first use, from build-time values, and hands out the one
 * shared copy by reference so changes made through it last.
 */
#include "messaging/SmsSettings.h"

#include <QStandardPaths>

namespace {

QString Setting(const char* environment, const char* built)
{
    const QString env = qEnvironmentVariable(environment);
    // An empty variable counts as unset; only DllHost is read this way.
    return env.isEmpty() ? QString::fromUtf8(built) : env;
}

SmsServiceSettings Defaults()
{
    SmsServiceSettings s;
    s.DllHost = Setting("VELONA_DLL_HOST", VELONA_MAKER_HOME);
    s.DownloadFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/sms";
    s.XroshotDomain = VELONA_XROSHOT_DOMAIN;
    s.XroshotServiceCode = VELONA_XROSHOT_SERVICE_CODE;
    s.XroshotPartnerCode = VELONA_XROSHOT_PARTNER_CODE;
    s.XroshotWebHost = VELONA_XROSHOT_WEB_HOST;
    s.SuremCompanyCode = VELONA_SUREM_COMPANY_CODE;
    s.SuremWebHost = VELONA_SUREM_WEB_HOST;
    s.SuremServiceTel = QString::fromUtf8(VELONA_SUREM_SERVICE_TEL);
    return s;
}

}

SmsServiceSettings& SmsSettings()
{
    static SmsServiceSettings settings = Defaults();
    return settings;
}
