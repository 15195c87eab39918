#pragma once
#include <QString>

#include <stdexcept>

namespace db {

// Every failure of the engine layer: a bad statement, a missing table, a full disk, a refused edit.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int code = 0)
        : std::runtime_error(message.toStdString()), message_(message), code_(code)
    {
    }
    const QString& message() const { return message_; }
    // SQLite's extended result code; 0 for a refusal of the layer itself.
    int code() const { return code_; }

private:
    QString message_;
    int code_;
};

// What a failure of SQLite means for the shop, in Korean, followed by SQLite's own text.
QString SqliteErrorText(int code, const QString& sqliteText);

}
