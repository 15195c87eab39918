#pragma once
// Small file helpers shared by the archive and download tests.
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

inline void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = {})
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    f.flush();
    if (modified.isValid())
        f.setFileTime(modified, QFile::FileModificationTime);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Incompressible bytes, the same in every run.
inline QByteArray randomBytes(int size)
{
    QRandomGenerator gen(42);
    QByteArray b(size, Qt::Uninitialized);
    for (char& c : b)
        c = char(gen.bounded(256));
    return b;
}
