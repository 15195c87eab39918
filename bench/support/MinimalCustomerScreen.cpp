/*
 * Builds a plain customer screen from the grids in CustomerGrids, one LazyModel and MinimalView
 * each. The customer list goes in the splitter's left pane and the detail grids go on its right.
 * The constructor filters every detail model to the given customer number. showCustomer later
 * moves the list's selection to another customer and rebinds each detail model to that customer,
 * which resets it.
 */
#include "support/MinimalCustomerScreen.h"

#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

// Each order ends in rowid so that rows with equal keys still have one fixed order, which keeps
// LIMIT/OFFSET pages consistent between reads.
const CustomerGrid CustomerGrids[5] = {
    {"Gomast", "Gono COLLATE NOCASE, rowid"},
    {"Registry", "Gono COLLATE NOCASE, rowid"},
    {"Clinic", "Gono COLLATE NOCASE, GDate COLLATE NOCASE DESC, GTime COLLATE NOCASE DESC, rowid"},
    {"Sales", "Gono COLLATE NOCASE, GDate COLLATE NOCASE DESC, rowid"},
    {"UsedRegistry", "Gono COLLATE NOCASE, GDate COLLATE NOCASE DESC, rowid"},
};

MinimalCustomerScreen::MinimalCustomerScreen(sqlite3* db, const QList<QStringList>& columns, const QString& gono)
{
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter;
    layout->addWidget(splitter);
    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    auto* tabs = new QTabWidget;
    for (int i = 0; i < 5; ++i) {
        const CustomerGrid& g = CustomerGrids[i];
        const bool master = i == 0;
        models_.push_back(std::make_unique<LazyModel>(db, g.table, columns.value(i), g.order,
                                                      master ? QString() : "Gono = ? COLLATE NOCASE",
                                                      master ? QVariantList() : QVariantList{gono}));
        auto* view = new MinimalView(models_.back().get());
        views_ << view;
        // Index 0 takes the splitter's left pane, indexes 1 and 2 stack on the right, and 3 and 4
        // share the tab widget added below them.
        if (master)
            splitter->addWidget(view);
        else if (i >= 3)
            tabs->addTab(view, g.table);
        else
            rightLayout->addWidget(view, 1);
    }
    rightLayout->addWidget(tabs, 1);
    splitter->addWidget(right);
    resize(1024, 768);
}

void MinimalCustomerScreen::showCustomer(const QString& gono)
{
    // positionOf counts the list rows ordered before gono, which is the row of the first customer
    // with that number.
    views_.front()->selectRow(models_.front()->positionOf(gono));
    for (size_t i = 1; i < models_.size(); ++i)
        models_[i]->setValues({gono});
}
