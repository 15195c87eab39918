/*
 * Loads each SMS client library on demand, binds its named exports into the global Surem or
 * Xroshot table and counts its users. A Module pairs a file name with the addresses of its table's
 * fields; Load tries Attach, which reuses a loaded library or searches the program folder and then
 * the download folder, and after a failed attempt offers the download and attaches once more. Free
 * drops one user and, at the last, clears the table and unloads the file.
 */
#include "messaging/SmsLibraries.h"

#include "messaging/SmsSettings.h"
#include "messaging/uDllDownLoad.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <memory>
#include <utility>
#include <vector>

SuremExports Surem{};
XroshotExports Xroshot{};

namespace {

struct Module {
    const char* fileName;
    std::vector<std::pair<const char*, void**>> exports;
    std::unique_ptr<QLibrary> library;
    int users = 0;
    int handle = 0;
};

template <class T>
void** Slot(T& pointer)
{
    // Lets one list of names fill fields of differing function-pointer types.
    return reinterpret_cast<void**>(&pointer);
}

Module& SuremModule()
{
    // Built on the first call; its slots point at the fields of the global table.
    static Module m{"surem.dll",
                    {{"SMSConnect", Slot(Surem.SMSConnect)},
                     {"SMSClose", Slot(Surem.SMSClose)},
                     {"UserLogin", Slot(Surem.UserLogin)},
                     {"UserCashCheck", Slot(Surem.UserCashCheck)},
                     {"SMSSend", Slot(Surem.SMSSend)},
                     {"SMSUnitSend", Slot(Surem.SMSUnitSend)}},
                    {}};
    return m;
}

Module& XroshotModule()
{
    static Module m{"x_msggate_r.dll",
                    {{"fn_x_bind", Slot(Xroshot.fn_x_bind)},
                     {"fn_x_unbind", Slot(Xroshot.fn_x_unbind)},
                     {"fn_x_money_status", Slot(Xroshot.fn_x_money_status)},
                     {"fn_x_submit", Slot(Xroshot.fn_x_submit)},
                     {"fn_x_submit_2", Slot(Xroshot.fn_x_submit_2)},
                     {"fn_x_user_info", Slot(Xroshot.fn_x_user_info)}},
                    {}};
    return m;
}

void Unbind(Module& m)
{
    for (auto& [name, slot] : m.exports)
        *slot = nullptr;
}

// Loads the file at `path` when it has every export; false otherwise.
bool LoadFrom(Module& m, const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load())
        return false;
    // QLibrary tries other names when the given one fails: only the file in our folder will do.
    if (QFileInfo(library->fileName()).canonicalFilePath() != QFileInfo(path).canonicalFilePath()) {
        library->unload();
        return false;
    }
    for (auto& [name, slot] : m.exports) {
        *slot = reinterpret_cast<void*>(library->resolve(name));
        if (!*slot) {
            // Clears what was already bound, so the table is never left half filled.
            Unbind(m);
            library->unload();
            return false;
        }
    }
    m.library = std::move(library);
    return true;
}

int Attach(Module& m)
{
    if (m.users > 0) {
        ++m.users;
        return m.handle;
    }
    const QString folders[] = {ProgramFolder(), SmsSettings().DownloadFolder};
    for (const QString& folder : folders) {
        if (!folder.isEmpty() && LoadFrom(m, QDir(folder).absoluteFilePath(m.fileName))) {
            m.users = 1;
            // Stays 32 or more and changes on each fresh load: from 0 the first load gives 33, and
            // the one after a free gives 66.
            m.handle = 32 + (m.handle + 1) % 0x10000;
            return m.handle;
        }
    }
    return 0;
}

int Load(Module& m, bool (*offer)(QWidget*), QWidget* owner)
{
    if (const int handle = Attach(m); handle >= 32)
        return handle;
    // Declined or failed download: nothing is attached and 0 is returned.
    if (!offer(owner))
        return 0;
    return Attach(m);
}

void Free(Module& m, int handle)
{
    // A handle from an earlier load, or one already freed, is ignored.
    if (handle < 32 || handle != m.handle || m.users == 0)
        return;
    if (--m.users > 0)
        return;
    Unbind(m);
    m.library->unload();
    m.library.reset();
}

bool Offer(const char* fileName, QWidget* owner)
{
    TFrmDllDownLoad dialog(owner);
    dialog.Address = QString("http://%1/upfile/%2").arg(SmsSettings().DllHost, fileName);
    dialog.FileName = fileName;
    return dialog.exec() == QDialog::Accepted;
}

}

int LoadSuremLibrary(QWidget* owner) { return Load(SuremModule(), OfferSuremDllDownload, owner); }
int LoadXroshotLibrary(QWidget* owner) { return Load(XroshotModule(), OfferXroshotDllDownload, owner); }
void FreeSuremLibrary(int handle) { Free(SuremModule(), handle); }
void FreeXroshotLibrary(int handle) { Free(XroshotModule(), handle); }
bool OfferSuremDllDownload(QWidget* owner) { return Offer(SuremModule().fileName, owner); }
bool OfferXroshotDllDownload(QWidget* owner) { return Offer(XroshotModule().fileName, owner); }
