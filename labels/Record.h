#pragma once

#include "labels/Template.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

// The label records of a run and the walks over them that the checks before printing share.

namespace labels {

/// One label record: field name → text. A record holds a dozen fields at most, so a flat list
/// searched in order is both smaller and faster than a hash; a hash's fixed cost per record
/// would dominate a job of many labels. Copies of a record share its data.
class Record
{
public:
    using Entry = std::pair<QString, QString>;

    class const_iterator
    {
    public:
        explicit const_iterator(QList<Entry>::const_iterator it) : m_it(it) {}
        const QString &key() const { return m_it->first; }
        const QString &value() const { return m_it->second; }
        const Entry &operator*() const { return *m_it; }
        const_iterator &operator++() { ++m_it; return *this; }
        bool operator==(const const_iterator &other) const { return m_it == other.m_it; }
        bool operator!=(const const_iterator &other) const { return m_it != other.m_it; }

    private:
        QList<Entry>::const_iterator m_it;
    };

    Record() = default;
    Record(std::initializer_list<Entry> entries)
    {
        for (const Entry &entry : entries)
            insert(entry.first, entry.second);
    }

    /// The text of @p name; @p fallback when the record has no such field.
    QString value(const QString &name, const QString &fallback = QString()) const
    {
        for (const Entry &entry : m_entries)
            if (entry.first == name)
                return entry.second;
        return fallback;
    }
    bool contains(const QString &name) const
    {
        for (const Entry &entry : m_entries)
            if (entry.first == name)
                return true;
        return false;
    }
    /// Sets the text of @p name, adding the field when the record has none of that name.
    void insert(const QString &name, const QString &text) { (*this)[name] = text; }
    QString &operator[](const QString &name)
    {
        for (Entry &entry : m_entries)
            if (entry.first == name)
                return entry.second;
        m_entries.append({name, QString()});
        return m_entries.last().second;
    }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    QStringList keys() const
    {
        QStringList names;
        for (const Entry &entry : m_entries)
            names << entry.first;
        return names;
    }
    const_iterator begin() const { return const_iterator(m_entries.cbegin()); }
    const_iterator end() const { return const_iterator(m_entries.cend()); }

    /// The same fields with the same texts, in any order.
    bool operator==(const Record &other) const
    {
        if (m_entries.size() != other.m_entries.size())
            return false;
        for (const Entry &entry : m_entries) {
            bool found = false;
            for (const Entry &theirs : other.m_entries)
                if (theirs.first == entry.first) {
                    found = theirs.second == entry.second;
                    break;
                }
            if (!found)
                return false;
        }
        return true;
    }
    bool operator!=(const Record &other) const { return !(*this == other); }

private:
    QList<Entry> m_entries;
};

/// The goods a record stands for, as the clerk knows them: its 编码 and 名称, blank-separated;
/// empty when it has neither.
QString recordGoods(const Record &record);

/// Calls @p visit once for every barcode that @p controls print over @p records: for each
/// visible barcode control, once per run of equal non-empty data (copies of one goods item
/// follow each other, so a run is looked at once), with the first record of the run and its
/// index. With @p useRecords false (controls printed with no record) each control is visited
/// once with empty values.
void forEachBarcodeData(const QList<Control> &controls, const std::vector<Record> &records, bool useRecords,
                        const std::function<void(const Control &control, const QString &data,
                                                 const Record &values, size_t index)> &visit);

} // namespace labels
