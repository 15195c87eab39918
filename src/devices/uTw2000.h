#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// The wire format of the ZP2000 card reader-printer: command frames, the printed card lines, the
// reply units and the device's error texts. Byte strings in, byte strings out.

namespace tw2000 {
inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char ENQ = 0x05;
inline constexpr char ACK = 0x06;
inline constexpr char US = 0x1F;
// The first four characters of every track this program writes. Written cards carry it, so it never
// changes; a blank card has "0" where it begins.
inline constexpr char TrackPrefix[] = "5731";
// The card's last printable line.
inline constexpr int LastCardLine = 26;
}

QByteArray Tw2000Bcc(const QByteArray& body);

QByteArray Tw2000Reset();
QByteArray Tw2000Begin();
QByteArray Tw2000Eject();
QByteArray Tw2000ReadTrack();
QByteArray Tw2000WriteTrack(const QString& prefix, const QString& number, int issueCount, int lastLine);

QByteArray Tw2000LineNumber(const QString& number, int issueCount);
QByteArray Tw2000LineName(const QString& name);
QByteArray Tw2000LineTitle(const QString& title);
QByteArray Tw2000LineRule();
QByteArray Tw2000LineHeader();
QByteArray Tw2000LineThanks();
QByteArray Tw2000LineAmount(const QString& date, int lineNo, double amount, double points, double balance);
QByteArray Tw2000LastLineAmount(const QString& date, int lineNo, double amount, double points, double balance);
QByteArray Tw2000LinePackage(const QString& date, const QString& name, int treatmentsLeft, int lineNo);
QByteArray Tw2000LastLinePackage(const QString& date, const QString& name, int treatmentsLeft, int lineNo);

QString Tw2000ErrorText(const QByteArray& code);

// Gathers the device's reply units from the bytes as they arrive: a lone ACK, or a frame from STX
// through ETX and the check byte. The byte after ETX always ends the frame, whatever its value;
// anywhere else an ACK is a unit of its own and an STX starts the frame again.
class Tw2000ReplyCollector {
public:
    // The units that the bytes completed, in order.
    QList<QByteArray> Feed(const QByteArray& bytes);
    void Reset();

private:
    QByteArray ReplyBuffer;
    bool inFrame_ = false;
    bool EtxSeen = false;
};
