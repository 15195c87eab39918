/*
 * Stores a chosen picture as a customer's photo, under the file name built from the customer
 * number. It first checks that name and the photos folder, then reads the file's format with Qt's
 * image reader. A JPEG is copied byte for byte and a BMP is decoded and written as JPEG. It
 * returns an error text, which is empty on success.
 */
#include "customers/CustomerPhoto.h"

#include "data/uDm.h"
#include "platform/DiskFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

QString SavePhoto(const QString& sourceFile, const QString& gono)
{
    const QString target = PhotoPath(PhotoFileName(gono));
    if (target.isEmpty())
        return QString("고객번호 '%1'(으)로는 사진 파일을 만들 수 없습니다.").arg(gono);
    if (!disk::MakeFolder(QDir(ImagesPath).absolutePath()))
        return "사진 폴더를 만들 수 없습니다.";
    QImageReader reader(sourceFile);
    // The format is lowercased so that a reader reporting "JPEG" still matches the lowercase names
    // below.
    const QByteArray format = reader.format().toLower();
    if (format != "jpeg" && format != "bmp")
        return "파일을 형식이 BMP 또는 JPG 형식만 지원됩니다.";
    if (format == "jpeg") {
        // When the source already is the target, the remove on the next step would delete the
        // picture itself, so nothing is done.
        if (QFileInfo(sourceFile).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
            return {};
        // QFile::copy does not overwrite an existing file, so an older photo is removed first.
        QFile::remove(target);
        return QFile::copy(sourceFile, target) ? QString() : "사진을 저장할 수 없습니다.";
    }
    const QImage image = reader.read();
    if (image.isNull() || !image.save(target, "JPEG"))
        return "사진을 저장할 수 없습니다.";
    return {};
}
