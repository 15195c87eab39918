#pragma once
#include <QString>
#include <QTemporaryDir>

#include <algorithm>

// A large shop's data folder: ten years of a busy shop, made once with a fixed seed and kept in the
// bench cache folder, then copied for each benchmark binary so that writes never touch the cache.
struct ShopSize {
    int customers = 100000;
    int visitLines = 1000000;
    int salesLines = 300000;
    int packages = 50000;
    int products = 300;
    int treatments = 60;

    // The shops of the scale rows: only the customers grow; there is a visit for each customer, a
    // sale for every fourth and a package for every second.
    static ShopSize OfCustomers(int customers) { return {customers, customers, customers / 4, customers / 2, 300, 60}; }

    // The same shop `factor` times smaller (the smoke run's), keeping the kinds of goods and treatments.
    ShopSize Scaled(int factor) const
    {
        auto part = [factor](int n) { return std::max(1, n / factor); };
        return {part(customers), part(visitLines), part(salesLines), part(packages), products, treatments};
    }
};

class LargeShop {
public:
    explicit LargeShop(const ShopSize& size = {});

    // The data folder (Beauty.sqlite with every table of the set), private to this object.
    QString dataPath() const { return dir_.path(); }
    const ShopSize& size() const { return size_; }
    // The customer number of the i-th customer (0-based), as the generator writes them.
    static QString CustomerNumber(int i);

private:
    ShopSize size_;
    QTemporaryDir dir_;
};
