#pragma once
#include <QString>

// What the about box tells of the PC that the program runs on, each text at most 255 characters.
struct SystemInfo {
    QString platformName;   // the family of the operating system ("Windows NT", "Linux")
    QString version;        // "major.minor (build.rest)", written to follow the name directly
    QString owner;          // the person the PC's user account belongs to
    QString organisation;   // empty where the system keeps none
    qint64 physicalMemoryKb = 0;
};

SystemInfo CollectSystemInfo();

// The parts of CollectSystemInfo, from Qt's kernel type ("winnt", "linux") and kernel version.
QString PlatformName(const QString& kernelType);
QString VersionText(const QString& kernelVersion);
