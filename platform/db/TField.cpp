/*
 * Gives typed access to one column of a dataset's current record. A field stores no value: reads
 * fetch it from the dataset's buffer by index, and writes pass through coerce, which brings the
 * value to the field's type before setFieldValue. Text and SetText form the editing path and share
 * one process-wide number locale, so a number shown for editing can be typed back. Values that
 * cannot be converted raise EVariantError naming the value and the caption.
 */
#include "platform/db/TField.h"

#include "platform/core/Exception.h"
#include "platform/db/TDataSet.h"

#include <optional>

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

QLocale& numberLocaleSlot()
{
    // One locale for all fields, starting as Brazilian Portuguese, where 1234.5 is written
    // "1.234,5". Returned by reference so that SetNumberLocale can replace it.
    static QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// The message of a value the field cannot take, in the session's language.
EVariantError invalidValue(const QString& text, const QString& caption)
{
    return EVariantError(
        QCoreApplication::translate("TField", "'%1' não é um valor válido para o campo '%2'")
            .arg(text, caption));
}

// A number typed in the number format, or with a plain decimal point; nothing for anything else
// (words, "nan", "inf", exponents included).
std::optional<double> readNumber(const QString& typed)
{
    const QString text = typed.trimmed();
    static const QRegularExpression plain(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    static const QRegularExpression digitsOnly(QStringLiteral("^[+-]?[0-9.,]*[0-9][0-9.,]*$"));
    // Filters before converting, because the locale's own parser also accepts exponents and words
    // such as "inf". At least one digit is required, so "," alone fails.
    if (!digitsOnly.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The locale has precedence over the plain form. With the default one, "1.234" is 1234 because
    // the point groups thousands, while "12.5" is no valid grouping and falls through to the plain
    // reading, 12.5.
    double value = TField::NumberLocale().toDouble(text, &ok);
    if (!ok && plain.match(text).hasMatch())
        value = text.toDouble(&ok);
    // A very long row of digits can overflow to infinity, which is refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

TField::TField(TDataSet* dataSet, int index, QString name, TFieldType type)
    : m_dataSet(dataSet), m_index(index), m_name(std::move(name)), m_type(type)
{
}

// A date typed as the screens and the engine write it, read as a calendar value (never through
// local time, where a midnight may not exist).
static QDateTime parseDateText(const QString& text)
{
    // Splits at the first space, so the caller must pass trimmed text.
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    const QString datePart = space < 0 ? text : text.left(space);
    const QString timePart = space < 0 ? QString() : text.mid(space + 1).trimmed();
    // Day-first is tried before year-first: "05/03/2024 14:30" is 5 March, and its time fails with
    // seconds but fits HH:mm. A valid date followed by an unreadable time gives an invalid result
    // rather than midnight.
    for (const char* dateFormat : {"dd/MM/yyyy", "yyyy-MM-dd"}) {
        const QDate date = QDate::fromString(datePart, QLatin1String(dateFormat));
        if (!date.isValid())
            continue;
        if (timePart.isEmpty())
            return datetime::calendarValue(date);
        for (const char* timeFormat : {"HH:mm:ss", "HH:mm"}) {
            const QTime time = QTime::fromString(timePart, QLatin1String(timeFormat));
            if (time.isValid())
                return datetime::calendarValue(date, time);
        }
    }
    return {};
}

// Converts a value to the form the field type stores. Null stays null for all types. Blank text
// becomes null for numbers and dates, yet is kept for text fields. Conversion failures inside the
// try block surface as one message with the field's caption.
static Variant coerce(TFieldType type, const QString& caption, const Variant& value)
{
    if (variant::IsNull(value))
        return {};
    try {
        switch (type) {
        case TFieldType::ftString:
        case TFieldType::ftMemo:
            if (value.typeId() == QMetaType::QString)
                return value; // already text
            if (value.typeId() == QMetaType::QByteArray)
                return QString::fromUtf8(value.toByteArray());
            return variant::ToString(value);
        case TFieldType::ftFloat: {
            if (value.typeId() == QMetaType::Double) {
                // NaN and infinity are refused. The exception has no text because the catch below
                // replaces it with the message for the user.
                if (!std::isfinite(value.toDouble()))
                    throw EVariantError(QString());
                return value; // already a number
            }
            // Integers are widened so a float field holds doubles, which AsFloat and AsInteger
            // read directly.
            if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
                return value.toDouble();
            if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
                return {};
            const double number = variant::ToFloat(value);
            if (!std::isfinite(number))
                throw EVariantError(QString());
            return number;
        }
        case TFieldType::ftInteger:
            if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
                return {};
            // NaN and infinity have no integer value, so they are stopped before ToInteger sees
            // them.
            if (!std::isfinite(variant::ToFloat(value)))
                throw EVariantError(QString());
            return variant::ToInteger(value);
        case TFieldType::ftDateTime:
            if (value.typeId() == QMetaType::QDateTime)
                return datetime::calendarValue(value.toDateTime());
            if (value.typeId() == QMetaType::QDate)
                return datetime::calendarValue(value.toDate());
            if (value.typeId() == QMetaType::QString) {
                const QString t = value.toString().trimmed();
                if (t.isEmpty())
                    return {};
                if (const QDateTime dt = parseDateText(t); dt.isValid())
                    return dt;
                throw EVariantError(QStringLiteral("'%1' is not a valid date").arg(t));
            }
            // Any other type is read as a TDateTime number.
            return datetime::ToQDateTime(variant::ToFloat(value));
        case TFieldType::ftBlob:
            if (value.typeId() == QMetaType::QString)
                return value.toString().toUtf8();
            return value.toByteArray();
        case TFieldType::ftUnknown:
            return value;
        }
    } catch (const EVariantError&) {
        throw invalidValue(variant::ToString(value), caption);
    }
    return value;
}

Variant TField::Value() const
{
    return m_dataSet->bufferValueConst(m_index);
}

void TField::SetValue(const Variant& value)
{
    m_dataSet->setFieldValue(m_index, coerce(m_type, Caption(), value));
}

bool TField::IsNull() const
{
    return variant::IsNull(m_dataSet->bufferValueConst(m_index));
}

void TField::Clear()
{
    SetValue(Variant());
}

QString TField::AsString() const
{
    // The type is checked before the cast, so stored text is returned without going through a
    // conversion.
    const Variant& v = m_dataSet->bufferValueConst(m_index);
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(v.constData());
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return variant::ToString(v);
}

void TField::SetAsString(const QString& value)
{
    SetValue(value);
}

double TField::AsFloat() const
{
    const Variant& v = m_dataSet->bufferValueConst(m_index);
    return v.typeId() == QMetaType::Double ? *static_cast<const double*>(v.constData())
                                           : variant::ToFloat(v);
}

void TField::SetAsFloat(double value)
{
    SetValue(value);
}

qint64 TField::AsInteger() const
{
    const Variant& v = m_dataSet->bufferValueConst(m_index);
    // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return v.typeId() == QMetaType::Double
               ? static_cast<qint64>(std::llround(*static_cast<const double*>(v.constData())))
               : variant::ToInteger(v);
}

void TField::SetAsInteger(qint64 value)
{
    SetValue(value);
}

TDateTime TField::AsDateTime() const
{
    const Variant v = Value();
    // Null reads as 0, so callers that must tell the two apart need IsNull.
    if (variant::IsNull(v))
        return 0;
    // Coerced as a date whatever the field's own type, so a text column holding "05/03/2024" works
    // too; text that is no date raises EVariantError.
    return datetime::FromQDateTime(coerce(TFieldType::ftDateTime, Caption(), v).toDateTime());
}

void TField::SetAsDateTime(TDateTime value)
{
    SetValue(datetime::ToQDateTime(value));
}

QByteArray TField::AsBytes() const
{
    const Variant v = Value();
    // Text is encoded as UTF-8, matching how coerce stores text in a blob field.
    return v.typeId() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
}

void TField::SetAsBytes(const QByteArray& value)
{
    SetValue(value);
}

QString TField::DisplayText() const
{
    const Variant v = Value();
    if (variant::IsNull(v))
        return {};
    // The format applies to numbers only; other types, and numbers without one, show the same as
    // Text.
    if (!DisplayFormat.isEmpty() &&
        (m_type == TFieldType::ftFloat || m_type == TFieldType::ftInteger))
        return FormatFloat(DisplayFormat, variant::ToFloat(v));
    return Text();
}

QString TField::Text() const
{
    const Variant v = Value();
    if (variant::IsNull(v) || (m_type != TFieldType::ftFloat && m_type != TFieldType::ftInteger))
        return AsString();
    QLocale locale = NumberLocale();
    // Without thousands separators 1234.5 appears as "1234,5" in the default locale, which
    // readNumber accepts.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (m_type == TFieldType::ftInteger)
        return locale.toString(AsInteger());
    // Writes the fewest digits that read back as the same double, and never an exponent, which
    // readNumber would refuse.
    return locale.toString(AsFloat(), 'f', QLocale::FloatingPointShortest);
}

void TField::SetText(const QString& text, const QString& caption)
{
    // The caption argument affects only the error message, for controls labelled differently from
    // the field.
    const QString shown = caption.isEmpty() ? Caption() : caption;
    const bool numeric = m_type == TFieldType::ftFloat || m_type == TFieldType::ftInteger;
    // Empty text clears any field. Spaces alone clear a number, but in a text field they are
    // stored as typed.
    if (text.isEmpty() || (numeric && text.trimmed().isEmpty())) {
        Clear();
        return;
    }
    if (numeric) {
        const std::optional<double> number = readNumber(text);
        if (!number)
            throw invalidValue(text, shown);
        // Goes on as a double, so an integer field still gets its final value from coerce.
        SetValue(*number);
        return;
    }
    try {
        SetValue(text);
    } catch (const EVariantError&) {
        // coerce has already named the field's own caption; thrown again so that the message
        // carries the caption shown to the user.
        throw invalidValue(text, shown);
    }
}

QLocale TField::NumberLocale()
{
    return numberLocaleSlot();
}

void TField::SetNumberLocale(const QLocale& locale)
{
    // Takes effect for every field at once, in reading as well as in showing numbers.
    numberLocaleSlot() = locale;
}

Variant TField::NewValue() const
{
    return Value();
}

Variant TField::OldValue() const
{
    return m_dataSet->OriginalValue(m_index);
}

bool TField::Modified() const
{
    return m_dataSet->m_blobModified.value(m_index, false);
}

void TField::SetModified(bool modified)
{
    // An index past the end of the flags is ignored here, and Modified reads it as false.
    if (m_index < m_dataSet->m_blobModified.size())
        m_dataSet->m_blobModified[m_index] = modified;
}

QString FormatFloat(const QString& pattern, double value)
{
    return FormatFloat(value, pattern);
}
