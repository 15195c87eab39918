#pragma once
#include <QString>

#include <stdexcept>

namespace db {

// Every failure of the engine layer: a bad statement, a missing table, a full disk, a refused edit.
class DbError : public std::runtime_error {
public:
    // `shopText` is the message without the engine's own words, when it has any.
    explicit DbError(const QString& message, int code = 0, const QString& shopText = {})
        : std::runtime_error(message.toStdString()), message_(message), shopText_(shopText), code_(code)
    {
    }
    const QString& message() const { return message_; }
    // The Korean text alone, for a message box where the engine's English would only confuse.
    const QString& shopText() const { return shopText_.isEmpty() ? message_ : shopText_; }
    // SQLite's extended result code; 0 for a refusal of the layer itself.
    int code() const { return code_; }

private:
    QString message_;
    QString shopText_;
    int code_;
};

// What a failure of SQLite means for the shop, in Korean.
QString SqliteMeaning(int code);
// The same followed by SQLite's own text (that text alone for a failure without a Korean word).
QString SqliteErrorText(int code, const QString& sqliteText);

}
