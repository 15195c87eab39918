#pragma once
#include <QString>
#include <QTemporaryDir>

// A data folder in a temp directory holding every table of the set, with `customers` rows in
// Gomast.DB shaped like a real shop's (numbers, Hangul names, phones, money).
class LargeShop {
public:
    explicit LargeShop(int customers);

    QString dataPath() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};
