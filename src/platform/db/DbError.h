#pragma once
#include <QString>

#include <stdexcept>

namespace db {

// What a failure of SQLite means for the shop, in Korean; a general word for a failure without a
// word of its own.
QString SqliteMeaning(int code);
// The same followed by SQLite's own text.
QString SqliteErrorText(int code, const QString& sqliteText);
// The refusal of a write to a row that was deleted after it was read.
inline QString RowGoneText() { return QStringLiteral("수정하려는 자료가 이미 삭제되었습니다."); }

// Every failure of the engine layer: a bad statement, a missing table, a full disk, a refused edit.
class DbError : public std::runtime_error {
public:
    // `message` is everything known of the failure, the engine's words and the statement included;
    // `shopText` the Korean text alone (by default SQLite's meaning of `code`, or the message of a
    // refusal of the layer itself).
    explicit DbError(const QString& message, int code = 0, const QString& shopText = {})
        : std::runtime_error(message.toStdString()), message_(message),
          shopText_(!shopText.isEmpty() ? shopText : code != 0 ? SqliteMeaning(code) : message), code_(code)
    {
    }
    // For the log.
    const QString& Message() const { return message_; }
    // For a message box, where the engine's English and the statement would only confuse.
    const QString& ShopText() const { return shopText_; }
    // SQLite's extended result code; 0 for a refusal of the layer itself.
    int Code() const { return code_; }

private:
    QString message_;
    QString shopText_;
    int code_;
};

}
