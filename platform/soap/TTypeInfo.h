#pragma once

#include "platform/soap/SoapExport.h"

#include <QString>
#include <QStringList>

class TRemotableClass;

// Kinds of value a remotable property or an array item holds.
enum class TPropKind
{
    Text,
    WideText,
    Byte,
    SmallInt,
    Integer,
    Int64,
    Boolean,
    Double,
    Enumeration,
    Decimal,  // TXSDecimal object
    DateTime, // TXSDateTime object
    Object,   // nested remotable object
    ObjectArray,
    ScalarArray,
    XmlDocument // raw XML kept as text (a data set's schema)
};

SOAP_EXPORT QString PropKindName(TPropKind kind);

// Serialization flags of a property, stored as its index.
enum : int
{
    ioOptional = 1,
    ioUnbounded = 2,
    ioNillable = 4,
    ioUnqualified = 8,
    ioRef = 0x80
};

// Description of a type that is not a class: a dynamic array, an enumeration or an alias of a
// scalar. One object per declared type of a unit; the registries keep its address.
class SOAP_EXPORT TTypeInfo
{
public:
    enum class Kind
    {
        DynArray,
        Enumeration,
        Alias
    };

    static TTypeInfo Array(QString name, const TRemotableClass& (*itemClass)());
    static TTypeInfo ScalarArray(QString name, TPropKind itemKind);
    static TTypeInfo Enum(QString name, QStringList identifiers);
    static TTypeInfo AliasOf(QString name, TPropKind kind);

    const QString& Name() const { return m_name; }
    Kind TypeKind() const { return m_kind; }
    // Arrays: the item kind (Object for arrays of remotable objects) and the item class.
    TPropKind ItemKind() const { return m_itemKind; }
    const TRemotableClass* ItemClass() const { return m_itemClass ? &m_itemClass() : nullptr; }
    // Enumerations: identifiers in ordinal order, equal to the XML values.
    const QStringList& Identifiers() const { return m_identifiers; }
    int OrdinalOf(const QString& identifier) const { return m_identifiers.indexOf(identifier); }

private:
    TTypeInfo(QString name, Kind kind) : m_name(std::move(name)), m_kind(kind) {}

    QString m_name;
    Kind m_kind;
    TPropKind m_itemKind = TPropKind::Text;
    const TRemotableClass& (*m_itemClass)() = nullptr;
    QStringList m_identifiers;
};
