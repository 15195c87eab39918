/*
 * Builds the byte frames for the card reader-printer and splits its replies. A command is STX,
 * then 'C', a two-character command code, its parameters and ETX, then one check byte that is the
 * XOR of everything after STX through ETX. A card line is command "90", or "91" for the last line
 * sent, followed by a two-digit line number and the content. Texts go out as CP949 bytes, with US
 * and one character placed before the runs that take a given attribute. Tw2000ReplyCollector holds
 * a partial reply between Feed calls, so replies may arrive split across any number of reads.
 */
#include "devices/uTw2000.h"

#include "platform/Cp949.h"
#include "platform/db/FloatFormat.h"

#include <QHash>

using namespace tw2000;

namespace {

QByteArray frame(const char* command, const QByteArray& parameters = {})
{
    // STX is left out of the body, so the check byte covers 'C' through ETX only.
    const QByteArray body = QByteArray("C") + command + parameters + ETX;
    return QByteArray(1, STX) + body + Tw2000Bcc(body);
}

QByteArray text(const QString& s) { return cp949::encode(s); }
// Pads to two digits, so 7 becomes "07". A number of three or more digits is not cut.
QByteArray two(int n) { return QByteArray::number(n).rightJustified(2, '0'); }
QByteArray attr(char a) { return QByteArray(1, US) + a; }

QByteArray line(bool last, int lineNo, const QByteArray& content)
{
    return frame(last ? "91" : "90", two(lineNo) + content);
}

QByteArray amountText(const QString& date, double amount, double points, double balance)
{
    QByteArray t = attr('2') + text(date);
    for (double v : {amount, points, balance})
        t += text(db::FormatFloat(",0", v)).rightJustified(8, ' ');
    return t;
}

// The name takes 23 characters, a two-byte character counting as one.
QByteArray packageText(const QString& date, const QString& name, int left)
{
    constexpr int NameWidth = 23;
    // Counts QChars, so a Hangul syllable takes one of the 23 places, while its CP949 bytes take
    // two.
    const QString fitted = name.left(NameWidth).leftJustified(NameWidth, ' ');
    const QByteArray count = text(db::FormatFloat(",0", left));
    // A single-byte count gets two spaces in front and a longer one gets one. For example, 5 gives
    // "  5" and 12 gives " 12".
    return text(date + " " + fitted) + (count.size() == 1 ? "  " : " ") + count;
}

}

QByteArray Tw2000Bcc(const QByteArray& body)
{
    char bcc = 0;
    // Example: Tw2000Reset's body 'C' '0' '0' ETX is 0x43 ^ 0x30 ^ 0x30 ^ 0x03, which is 0x40.
    for (char b : body)
        bcc ^= b;
    return QByteArray(1, bcc);
}

QByteArray Tw2000Reset() { return frame("00"); }
QByteArray Tw2000Begin() { return frame("20"); }
QByteArray Tw2000Eject() { return frame("30"); }
QByteArray Tw2000ReadTrack() { return frame("61"); }

QByteArray Tw2000WriteTrack(const QString& prefix, const QString& number, int issueCount, int lastLine)
{
    // The track holds the prefix and the number, followed by the issue count and the last line
    // used, each as two digits.
    return frame("70", text(prefix + number) + two(issueCount) + two(lastLine));
}

QByteArray Tw2000LineNumber(const QString& number, int issueCount)
{
    return line(false, 0,
                attr('2') + text("회원번호:") + attr('3') + text(number) + attr('2') + QByteArray(10, ' ') + "(" +
                    two(issueCount) + ")");
}

QByteArray Tw2000LineName(const QString& name)
{
    return line(false, 1, attr('2') + text("회원이름:") + attr('3') + text(name));
}

QByteArray Tw2000LineTitle(const QString& title) { return line(false, 2, attr('2') + text(title)); }
QByteArray Tw2000LineRule() { return line(false, 3, attr('2') + QByteArray(31, '-')); }

QByteArray Tw2000LineHeader()
{
    return line(false, 4, attr('2') + text(" 월 일     금 액     적 립     누 계 잔여"));
}

QByteArray Tw2000LineThanks()
{
    return line(true, 5,
                attr('2') + QByteArray(4, ' ') + attr('4') + "004" + attr('2') + text(" 첫거래에 깊은 감사를 드립니다. ") +
                    attr('4') + "004");
}

QByteArray Tw2000LineAmount(const QString& date, int lineNo, double amount, double points, double balance)
{
    return line(false, lineNo, amountText(date, amount, points, balance));
}

QByteArray Tw2000LastLineAmount(const QString& date, int lineNo, double amount, double points, double balance)
{
    return line(true, lineNo, amountText(date, amount, points, balance));
}

QByteArray Tw2000LinePackage(const QString& date, const QString& name, int treatmentsLeft, int lineNo)
{
    return line(false, lineNo, packageText(date, name, treatmentsLeft));
}

QByteArray Tw2000LastLinePackage(const QString& date, const QString& name, int treatmentsLeft, int lineNo)
{
    return line(true, lineNo, packageText(date, name, treatmentsLeft));
}

QString Tw2000ErrorText(const QByteArray& code)
{
    static const QHash<QByteArray, QString> texts{
        {"00", "명령 선두 문자가 틀렸습니다."},
        {"01", "미 정의 명령을 사용하였습니다."},
        {"02", "미 정의 파라미터를 사용하였습니다."},
        {"03", "데이터 길이 이상 혹은 규정이외의 문자 사용"},
        {"04", "장비내 카드가 없는 상태에서 명령 실행"},
        {"05", "명령 실행 기능이 없습니다."},
        {"06", "명령순서가 틀려 실행 할 수 없습니다."},
        {"07", "기기 종류 이상 (SID ERROR)"},
        {"10", "트랙에 자기 데이터가 없습니다."},
        {"11", "마그네틱이 손상되어 사용할 수 없습니다."},
        {"12", "마그네틱이 손상되어 사용할 수 없습니다."},
        {"13", "LRC ERROR"},
        {"14", "PARITY ERROR"},
        {"15", "UID ERROR"},
        {"20", "자기 데이터 기록 이상"},
        {"21", "읽기 정상없이 기록할 수 없습니다."},
        {"22", "보안 이상, 카드 기록이상, 발생시 이상등"},
        {"23", "카드 위치 이상"},
        {"24", "카드의 길이 이상, 장비 청소"},
        {"25", "장비 이상 사용불가"},
        {"30", "인쇄 데이터 많음"},
        {"31", "인쇄 행 번호 많음"},
        {"32", "인쇄 US 지정 이상"},
        {"33", "인쇄 행 지정 번호 이상"},
        {"34", "인쇄 BYTE SIZE 지정 이상"},
        {"35", "MARK 번호 이상"},
    };
    // A code not in the table gives an empty text.
    return texts.value(code);
}

constexpr qsizetype MaxFrame = 512;

QList<QByteArray> Tw2000ReplyCollector::Feed(const QByteArray& bytes)
{
    QList<QByteArray> units;
    for (char b : bytes) {
        // The byte after ETX completes the unit even when it equals ACK or STX, because it is the
        // check byte.
        if (EtxSeen) {
            // The check byte, whatever its value (an ACK or STX too).
            units << ReplyBuffer + b;
            Reset();
        } else if (b == ACK) {
            // A reply cut short is given up: the device has moved on.
            Reset();
            units << QByteArray(1, ACK);
        } else if (b == STX) {
            ReplyBuffer = QByteArray(1, STX);
            inFrame_ = true;
        } else if (inFrame_) {
            ReplyBuffer += b;
            if (b == ETX)
                EtxSeen = true;
            else if (ReplyBuffer.size() > MaxFrame)
                Reset();  // no reply is this long: line noise
        }
    }
    return units;
}

void Tw2000ReplyCollector::Reset()
{
    ReplyBuffer.clear();
    inFrame_ = false;
    EtxSeen = false;
}
