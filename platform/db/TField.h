#pragma once

#include "platform/core/FormatFloat.h"
#include "platform/core/Variant.h"

#include <QLocale>
#include <QString>

enum class TFieldType
{
    ftUnknown,
    ftString,
    ftInteger,
    ftFloat,
    ftDateTime,
    ftBlob,
    ftMemo
};

class TDataSet;

// A column as a cursor describes it: name and field type.
struct FieldDef
{
    QString name;
    TFieldType type;
};

// A column of a dataset. Values live in the dataset's current record; a field reads and writes
// them through its dataset, so it is valid for as long as the dataset keeps the same structure.
class TField
{
public:
    TField(TDataSet* dataSet, int index, QString name, TFieldType type);

    const QString& FieldName() const { return m_name; }
    TFieldType DataType() const { return m_type; }
    int Index() const { return m_index; }
    TDataSet* DataSet() const { return m_dataSet; }
    bool IsBlob() const { return m_type == TFieldType::ftBlob || m_type == TFieldType::ftMemo; }

    bool Visible = true;
    QString DisplayLabel;  // caption for grids and messages; the field name when empty
    QString DisplayFormat; // e.g. "#,##0.0000"
    int DisplayWidth = 0;

    Variant Value() const; // AsVariant
    void SetValue(const Variant& value);
    bool IsNull() const;
    void Clear();

    QString AsString() const;
    void SetAsString(const QString& value);
    double AsFloat() const;
    void SetAsFloat(double value);
    qint64 AsInteger() const;
    void SetAsInteger(qint64 value);
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime value);
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& value);

    // Text as shown by controls: DisplayFormat applied to numbers, dates as dd/mm/yyyy; a number
    // without a format as its edit text.
    QString DisplayText() const;

    // Text as a person edits it: numbers in the number format (decimal comma in Brazil), without
    // grouping and never in exponent notation; other values as AsString.
    QString Text() const;
    // Writes text a person typed: numbers in the number format, thousands separators allowed
    // ("1.234,5"), or with a decimal point when the text cannot be read so ("2.5"); empty text
    // clears. Text that is no value of the field, "nan" and "inf" included, raises EVariantError
    // naming the field by `caption` (Caption() when empty) in the session's language.
    void SetText(const QString& text, const QString& caption = {});

    // The number format of typed and edited numbers (Brazilian Portuguese by default).
    static QLocale NumberLocale();
    static void SetNumberLocale(const QLocale& locale);

    // While the record is edited: the value being written and the value as read.
    Variant NewValue() const;
    Variant OldValue() const;
    // A blob field tells whether it was written since the record was read or last posted.
    bool Modified() const;
    void SetModified(bool modified);

    QString Caption() const { return DisplayLabel.isEmpty() ? m_name : DisplayLabel; }

private:
    TDataSet* m_dataSet;
    int m_index;
    QString m_name;
    TFieldType m_type;
};

// FormatFloat (platform/core/FormatFloat.h) with the pattern first, in Brazilian style, as the
// screens call it ("#,##0.0000", "0.00", ",0").
QString FormatFloat(const QString& pattern, double value);
