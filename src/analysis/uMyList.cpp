/*
 * Keeps the conditions as a vector in insertion order, keyed by Name. Lookup scans linearly for
 * the first exact match, adding appends, and DeleteByName throws std::logic_error when no item has
 * that name.
 */
#include "analysis/uMyList.h"

#include <stdexcept>

void TMyCollectionItem::SetValues(const QString& name, const QString& filter, const QString& label)
{
    Name = name;
    Filter = filter;
    FilterLabel = label;
}

int TMyCollection::IndexOfName(const QString& name) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Name == name)
            return int(i);
    return -1;
}

TMyCollectionItem& TMyCollection::AddItem(const QString& name, const QString& filter, const QString& label)
{
    TMyCollectionItem& item = Add();
    item.SetValues(name, filter, label);
    return item;
}

void TMyCollection::DeleteByName(const QString& name)
{
    const int i = IndexOfName(name);
    if (i < 0)
        throw std::logic_error("no condition of that name");
    items_.erase(items_.begin() + i);
}
