#include "data/PhotoFiles.h"

#include "data/uDm.h"

QString PhotoPath(const QString& fileName)
{
    if (fileName.isEmpty() || fileName == "." || fileName == ".." || fileName.contains('/') || fileName.contains('\\')
        || fileName.contains(':'))
        return {};
    return ImagesPath + fileName;
}

QString PhotoFileName(const QString& gono)
{
    const QString name = gono + ".jpg";
    return gono.isEmpty() || PhotoPath(name).isEmpty() || gono.contains("..") ? QString() : name;
}
