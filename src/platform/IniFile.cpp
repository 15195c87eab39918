#include "platform/IniFile.h"

#include "platform/Cp949.h"
#include "platform/DiskFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include <optional>
#include <utility>

namespace {

struct Line {
    QString text;    // the line as it stands, for lines kept unchanged
    QString key;     // set for "key=value" lines
    QString value;
};

struct Section {
    QString name;    // empty for lines before the first section header
    QList<Line> lines;
};

constexpr qsizetype MaxLineLength = 64 * 1024;

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QList<Section> load(const QString& path)
{
    QList<Section> sections{Section{}};
    // Only a file holds settings; a device such as /dev/full would read without end.
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return sections;
    QStringList lines = cp949::decode(f.readAll()).split('\n');
    // Each line in place, never copied: a line may be megabytes long.
    for (QString& raw : lines) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.size() > MaxLineLength) {
            sections.last().lines.append(Line{raw, {}, {}});
            continue;
        }
        const QString t = raw.trimmed();
        if (t.startsWith('[') && t.contains(']')) {
            sections.append(Section{t.mid(1, t.indexOf(']') - 1).trimmed(), {}});
            continue;
        }
        Line line{raw, {}, {}};
        const int eq = raw.indexOf('=');
        if (eq > 0 && !t.startsWith(';')) {
            line.key = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1).trimmed();
            if (line.value.size() >= 2 && line.value.startsWith('"') && line.value.endsWith('"'))
                line.value = line.value.mid(1, line.value.size() - 2);
        }
        sections.last().lines.append(line);
    }
    // The split leaves one empty line for the final line end.
    auto& tail = sections.last().lines;
    if (!tail.isEmpty() && tail.last().text.isEmpty())
        tail.removeLast();
    return sections;
}

// Where a write lands: through symbolic links to the file they name, so that a link stays a link.
QString writeTarget(const QString& path)
{
    QFileInfo info(path);
    for (int hops = 0; info.isSymLink() && hops < 32; ++hops)
        info = QFileInfo(info.symLinkTarget());
    return info.filePath();
}

void save(const QString& path, const QList<Section>& sections)
{
    QString out;
    for (const Section& s : sections) {
        if (!s.name.isNull())
            out += '[' + s.name + "]\r\n";
        for (const Line& l : s.lines) {
            if (l.key.isEmpty())
                out += l.text;
            else
                out += l.key + '=' + l.value;
            out += "\r\n";
        }
    }
    const QByteArray bytes = cp949::encode(out);
    const QString target = writeTarget(path);
    const auto fail = [&](const QString& detail) {
        const int error = errno;
        throw IniWriteError(QString("설정 파일을 저장할 수 없습니다: %1 (%2)")
                                .arg(QDir::toNativeSeparators(path), disk::ErrorText(error, detail))
                                .toStdString());
    };
    // Unbuffered, so that a short write (a full disk) is seen here and not lost in a flush.
    const QFileInfo info(target);
    if (info.exists() && !info.isFile()) {
        // A device or a pipe takes the bytes as they come; it cannot be replaced by a file.
        QFile f(target);
        errno = 0;
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(bytes) != bytes.size())
            fail(f.errorString());
        return;
    }
    // The new file replaces the old one whole, its data on the disk before the rename (commit syncs
    // it), and the rename itself on the disk before the write counts as done.
    QSaveFile f(target);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(bytes) != bytes.size() || !f.commit())
        fail(f.errorString());
    if (!disk::SyncFolder(info.absolutePath()))
        fail({});
}

Section* findSection(QList<Section>& sections, const QString& name)
{
    for (auto it = sections.begin() + 1; it != sections.end(); ++it)
        if (sameName(it->name, name))
            return &*it;
    return nullptr;
}

std::optional<QString> findValue(const QString& path, const QString& section, const QString& key)
{
    QList<Section> sections = load(path);
    if (Section* s = findSection(sections, section))
        for (const Line& l : std::as_const(s->lines))
            if (!l.key.isEmpty() && sameName(l.key, key))
                return l.value;
    return std::nullopt;
}

void setValue(QList<Section>& sections, const IniEntry& entry)
{
    Section* s = findSection(sections, entry.section);
    if (!s) {
        sections.append(Section{entry.section, {}});
        s = &sections.last();
    }
    for (Line& l : s->lines)
        if (!l.key.isEmpty() && sameName(l.key, entry.key)) {
            l.value = entry.value;
            return;
        }
    // A new key goes after the section's last key, before any trailing blank lines.
    qsizetype at = s->lines.size();
    while (at > 0 && s->lines[at - 1].key.isEmpty() && s->lines[at - 1].text.trimmed().isEmpty())
        --at;
    s->lines.insert(at, Line{{}, entry.key, entry.value});
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    return findValue(path_, section, key).value_or(def);
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    const auto v = findValue(path_, section, key);
    if (!v)
        return def;
    bool ok = false;
    const int n = v->startsWith('$') ? v->mid(1).toInt(&ok, 16) : v->toInt(&ok);
    return ok ? n : def;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::SectionExists(const QString& section) const
{
    QList<Section> sections = load(path_);
    return findSection(sections, section) != nullptr;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    return findValue(path_, section, key).has_value();
}

QStringList IniFile::ReadSection(const QString& section) const
{
    QList<Section> sections = load(path_);
    QStringList keys;
    if (Section* s = findSection(sections, section))
        for (const Line& l : std::as_const(s->lines))
            if (!l.key.isEmpty())
                keys << l.key;
    return keys;
}

QStringList IniFile::ReadSections() const
{
    QStringList names;
    const QList<Section> sections = load(path_);
    for (auto it = sections.begin() + 1; it != sections.end(); ++it)
        names << it->name;
    return names;
}

QList<IniSection> IniFile::ReadAll() const
{
    QList<IniSection> all;
    for (const Section& s : load(path_)) {
        all.append(IniSection{s.name, {}});
        for (const Line& l : s.lines)
            if (!l.key.isEmpty())
                all.last().values.append({l.key, l.value});
    }
    return all;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    WriteEntries({{section, key, value}});
}

void IniFile::WriteEntries(const QList<IniEntry>& entries)
{
    QList<Section> sections = load(path_);
    for (const IniEntry& e : entries)
        setValue(sections, e);
    save(path_, sections);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::EraseSection(const QString& section)
{
    QList<Section> sections = load(path_);
    const auto before = sections.size();
    sections.erase(std::remove_if(sections.begin() + 1, sections.end(),
                                  [&](const Section& s) { return sameName(s.name, section); }),
                   sections.end());
    if (sections.size() != before)
        save(path_, sections);
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    QList<Section> sections = load(path_);
    Section* s = findSection(sections, section);
    if (!s)
        return;
    const auto before = s->lines.size();
    s->lines.erase(std::remove_if(s->lines.begin(), s->lines.end(),
                                  [&](const Line& l) { return !l.key.isEmpty() && sameName(l.key, key); }),
                   s->lines.end());
    if (s->lines.size() != before)
        save(path_, sections);
}
