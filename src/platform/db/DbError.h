#pragma once
#include <QString>

#include <stdexcept>

namespace db {

// Every failure of the engine layer: a bad statement, a missing table, a full disk, a refused edit.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}
