/*
 * Walks rows held in memory with a single index and reads fields from the row under it.
 */
#include "platform/report/MemoryCursor.h"

namespace report {

MemoryCursor::MemoryCursor(QList<QVariantMap> rows) : m_rows(std::move(rows)) {}

void MemoryCursor::Append(const QVariantMap& row)
{
    // A cursor standing at the end lands on the new row, so Eof() turns false again.
    m_rows.append(row);
}

void MemoryCursor::First()
{
    m_pos = 0;
}

bool MemoryCursor::Eof() const
{
    return m_pos >= m_rows.size();
}

void MemoryCursor::Next()
{
    if (m_pos < m_rows.size())
        ++m_pos;
}

QVariant MemoryCursor::Value(const QString& field) const
{
    if (Eof())
        return {};
    const QVariantMap& row = m_rows.at(m_pos);
    const auto exact = row.constFind(field);
    if (exact != row.constEnd())
        return exact.value();
    // Of several keys that differ only in case, the first in key order wins.
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        if (it.key().compare(field, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

} // namespace report
