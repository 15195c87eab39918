/*
 * Turns result codes of the surem and Xroshot SMS libraries into Korean texts, and holds small
 * helpers for the message forms. Each code table is a function-local static hash, built on first
 * use and read through one lookup that falls back to a fixed unknown-error text. Message length is
 * measured in bytes of code page 949, the encoding the messages are sent in. The wait and
 * busy-cursor helpers keep the window painted or marked busy while a send runs.
 */
#include "messaging/SmsTexts.h"

#include "platform/Cp949.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

namespace {

QString Lookup(const QHash<int, const char*>& table, int code, const char* otherwise)
{
    // A code missing from the table gives `otherwise`, so the fallback is decoded as UTF-8 in the
    // same way as the table texts.
    return QString::fromUtf8(table.value(code, otherwise));
}

}

QString SuremResultText(int code)
{
    static const QHash<int, const char*> texts{
        {-3, "잘못된 패킷 사이즈 수신"},
        {-2, "잘못된 패킷 사이즈 전송"},
        {-1, "접속 실패"},
        {0, "전화번호 중복"},
        {11, "전화번호 이상"},
        {21, "서버 접속 실패"},
        {22, "서버 전송 실패"},
        {23, "결과 수신 실패"},
        {41, "타 회사 가입고객 또는 미가입 아이디"},
        {67, "잔액부족"},
        {68, "고객사 코드 이상"},
        {73, "미등록 회원 또는 기본료미납"},
        {77, "호출할 메시지의 내용이 없음."},
        {78, "국번 또는 전화번호 뒤 4자리 이상"},
        {80, "이동통사 번호 이상"},
        {82, "\"700\",\"800\" 금지업체"},
        {84, "예약일자 이상"},
        {85, "호출 URL이 없음"},
        {88, "데이터 포맷 오류, 비밀번호 맞지 않음 ,기타 오류"},
    };
    return Lookup(texts, code, "알수 없는 오류");
}

QString XroshotCallText(int code)
{
    static const QHash<int, const char*> texts{
        {1, "FUNCTION CALL : 성공"},
        {2, "FUNCTION CALL : Xroshot에 인증 실패"},
        {3, "FUNCTION CALL : 크로샷 데이타 전송 에러"},
        {4, "FUNCTION CALL : 아직 지원되지 않는 함수"},
        {5, "FUNCTION CALL : Xroshot 접속 에러"},
        {6, "FUNCTION CALL : Xroshot 응답 없음"},
        {7, "FUNCTION CALL : FTP/HTTP 전송 에러"},
        {8, "FUNCTION CALL : 착신자수 초과"},
        {9, "FUNCTION CALL : 첨부파일 갯수 초과"},
        {16, "FUNCTION CALL : 첨부파일 없음"},
        {153, "FUNCTION CALL : 기타 에러"},
    };
    return Lookup(texts, code, "FUNCTION CALL : 알수 없는 에러");
}

QString XroshotResultText(int code)
{
    static const QHash<int, const char*> texts{
        {0, "XROSHOT RESULT : 성공"},
        {1, "XROSHOT RESULT : 잘못된 메시지 종류"},
        {2, "XROSHOT RESULT : 크로샷 미가입자"},
        {3, "XROSHOT RESULT : 데이타 길이 오류"},
        {4, "XROSHOT RESULT : 첨부파일 없음, FTP 실패"},
        {5, "XROSHOT RESULT : 메시지 큐 FULL"},
        {6, "XROSHOT RESULT : 데이타 오류 혹은 일반적인 실패"},
        {7, "XROSHOT RESULT : 크로샷 머니 부족"},
        {8, "XROSHOT RESULT : 크로샷 프로 가입자가 아님"},
        {16, "XROSHOT RESULT : 등록안된 ID(BIND)"},
        {17, "XROSHOT RESULT : 잘못된 비밀번호(BIND)"},
        {18, "XROSHOT RESULT : TTS 변환 실패"},
        {19, "XROSHOT RESULT : TTF 변환 실패"},
        {20, "XROSHOT RESULT : 이미 등록되어 있는 가입자"},
    };
    return Lookup(texts, code, "XROSHOT RESULT : 알수 없는 에러");
}

void LimitMessageBytes(QPlainTextEdit* memo, QLabel* counter, int limit, const QString& counterSuffix)
{
    const QString text = memo->toPlainText();
    QString kept;
    // Walks by whole characters. A high surrogate that has a unit after it is taken together with
    // that unit as one pair, and the increment at the end skips the low half. An emoji is
    // therefore tested and dropped as one character, never split.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView ch = QStringView(text).mid(i, n);
        if (cp949::encodable(ch.toString()))
            kept += ch;
        i += n - 1;
    }
    // Both checks can hold at once; then the box is rewritten once and both messages show, the
    // refusal first.
    const bool refused = kept != text;
    const bool over = cp949::byteLength(kept) > limit;
    if (over)
        kept = cp949::cut(kept, limit);
    if (refused || over) {
        memo->setPlainText(kept);
        memo->moveCursor(QTextCursor::End);
    }
    // The counter is refreshed even when nothing was removed.
    counter->setText(QString::number(cp949::byteLength(kept)) + counterSuffix);
    if (refused)
        Dialogs::ShowMessage("문자로 보낼 수 없는 글자는 넣을 수 없습니다.");
    if (over)
        Dialogs::ShowMessage("더 이상 입력 할 수 없습니다.");
}

bool AppendWithinBytes(QString& message, const QString& text, int limit)
{
    if (cp949::byteLength(message + text) > limit)
        return false;
    message += text;
    return true;
}

void Wait(int ms)
{
    if (ms <= 0)
        return;
    // Paint and timer events are handled while user input is held back; a wait of zero or less
    // returns at once.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Qt keeps override cursors on a stack, so nested scopes each undo only their own.
BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }
