#include "shell/AutoUpdate.h"

#include "common/SellerInfo.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"

void WriteAutoUpdate(const QString& iniPath, int value)
{
    IniFile(iniPath).WriteInteger("UPDATE", "AUTO", value);
}

bool AskAutoUpdate(const QString& iniPath)
{
    const bool yes = Dialogs::Confirm(QStringLiteral("프로그램 실행시 새로운 버전을\r\n확인하시겠습니까?"));
    WriteAutoUpdate(iniPath, yes ? 1 : 0);
    return yes;
}

int ReadAutoUpdate(const QString& iniPath)
{
    const int value = IniFile(iniPath).ReadInteger("UPDATE", "AUTO", -1);
    if (value == -1 && AskAutoUpdate(iniPath))
        return 1;
    return value;
}

bool ShouldCheckUpdate(const QString& iniPath, bool (*hasNetwork)())
{
    if (ReadAutoUpdate(iniPath) != 1)
        return false;
    return hasNetwork ? hasNetwork() : HasNetworkAddress();
}
