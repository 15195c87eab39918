#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <stdexcept>

struct IniEntry {
    QString section;
    QString key;
    QString value;
};

struct IniSection {
    QString name;  // empty for the lines before the first section header
    QList<QPair<QString, QString>> values;  // key and value, in file order
};

// A Windows-style ini file: code page 949 on disk, CRLF line ends, section and key names matched
// without regard to ASCII case. Every call opens the file, does its work and closes it again;
// a write replaces the whole file atomically and is on the disk when it returns, so a crash never
// leaves half a file. A symbolic link is written through to the file it names, a device (such as
// /dev/null) is written to as it is. A line longer than 64 KiB is no setting: it is kept in the file
// as it stands and never read.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& FileName() const { return path_; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // The section's keys in file order.
    QStringList ReadSection(const QString& section) const;
    QStringList ReadSections() const;
    // Every section with its values, in file order, read in one pass.
    QList<IniSection> ReadAll() const;

    // The writers throw IniWriteError when the file cannot be replaced; the old file then stays.
    void WriteString(const QString& section, const QString& key, const QString& value);
    // Several values in one write: the file holds either all of them or none.
    void WriteEntries(const QList<IniEntry>& entries);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

private:
    QString path_;
};

class IniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
