/*
 * These functions turn a picture file into BMP bytes and write them to the Photo field of the
 * current row of Dm->DbDamdang, or clear that field. PhotoBitmap does all the reading and
 * conversion and throws on any failure. Because StoreStaffPhoto calls it before setPhoto, a file
 * that cannot be used never starts an edit of the row. The edit, post and commit happen in that
 * order inside one transaction.
 */
#include "staff/StaffPhoto.h"

#include "data/uDm.h"
#include "platform/db/Table.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <stdexcept>

namespace {

// Empty bytes clear the field instead of storing a zero-length value, so ClearStaffPhoto and a
// failed load never share one path.
void setPhoto(const QByteArray& bitmap)
{
    db::Table& staff = *Dm->DbDamdang;
    db::Transaction transaction(Dm->Database);
    staff.Edit();
    if (bitmap.isEmpty())
        staff.FieldByName("Photo").Clear();
    else
        staff.FieldByName("Photo").SetAsBytes(bitmap);
    // Post writes the edited row, and the commit follows only if Post did not throw.
    staff.Post();
    transaction.Commit();
}

}

QByteArray PhotoBitmap(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    // Only the extension chooses the format; for example, "a.JPG" is lowered to "jpg" and becomes
    // "JPEG", while ".png" throws before the file is opened.
    const char* format = suffix == "bmp" ? "BMP" : suffix == "jpg" || suffix == "jpeg" ? "JPEG" : nullptr;
    if (!format)
        throw std::runtime_error("사진은 BMP 또는 JPEG 그림 파일만 쓸 수 있습니다.");
    QImageReader reader(file, format);
    // Because the format is fixed, a file whose contents do not match its extension fails to read
    // here, rather than being decoded as whatever it really is.
    reader.setDecideFormatFromContent(false);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw std::runtime_error(QString("그림 파일을 읽을 수 없습니다.\r%1").arg(QFileInfo(file).fileName()).toStdString());
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    // Every source is converted to 32-bit RGB first, so the stored bitmap has one pixel layout
    // whether it came from a BMP or a JPEG.
    if (!picture.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP"))
        throw std::runtime_error("사진을 비트맵으로 바꾸지 못했습니다.");
    return bitmap;
}

void StoreStaffPhoto(const QString& file)
{
    setPhoto(PhotoBitmap(file));
}

void ClearStaffPhoto()
{
    setPhoto({});
}
