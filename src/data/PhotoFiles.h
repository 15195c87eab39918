#pragma once
#include <QString>

// Customer photos: "<Gono>.jpg" files in the images folder (ImagesPath), whoever takes them.

// The file name of a customer's photo, or empty when the number cannot be a plain file name.
QString PhotoFileName(const QString& gono);
// ImagesPath + name, or empty when the name is no plain file name (separators, "." or "..").
QString PhotoPath(const QString& fileName);

// The photo of a customer whose number changes, taking the new number's name. Begin() records the
// rename beside the data folder before the rows change; once they are committed, Finish() renames the
// file and drops the record, and when they are not, Drop() drops it. A crash leaves the record for
// the next start (RecoverPhotoRename), so that the images folder holds the photo under the old name
// or the new one, never both.
class PhotoRename {
public:
    PhotoRename(const QString& dataFolder, const QString& from, const QString& to, const QString& newGono);

    // Empty when recorded; otherwise the reason, and nothing has changed.
    QString Begin();
    // Empty when the photo has its new name; otherwise the reason, and the record stays for the next start.
    QString Finish();
    void Drop();

private:
    friend QString RecoverPhotoRename(const QString& dataFolder);
    QString journalPath() const;
    QString dataFolder_, from_, to_, gono_;
};

// At start-up, before the tables are used: finishes the rename a crash interrupted when the customer
// already has the new number, forgets it when not. Empty, or the reason the photo could not be renamed.
QString RecoverPhotoRename(const QString& dataFolder);
