#pragma once

#include "platform/report/DataCursor.h"

#include <QList>
#include <QVariantMap>

namespace report {

// Rows held in memory, one QVariantMap per row. Field names match exactly first, then without
// regard to case (so "codigo" finds "CODIGO").
class MemoryCursor : public DataCursor
{
public:
    MemoryCursor() = default;
    explicit MemoryCursor(QList<QVariantMap> rows);

    void Append(const QVariantMap& row);
    qsizetype RecordCount() const { return m_rows.size(); }
    // Position of the current row, 0-based; equals RecordCount() at the end.
    qsizetype RecNo() const { return m_pos; }

    void First() override;
    bool Eof() const override;
    void Next() override;
    QVariant Value(const QString& field) const override;

private:
    QList<QVariantMap> m_rows;
    qsizetype m_pos = 0;
};

} // namespace report
