/*
 * Run-time descriptions of the remotable classes, through which code can create objects, list
 * their properties and free what they own without knowing the C++ type. Each TRemotableClass
 * points to its parent, and lookups walk that chain up to TRemotable, the root. The property
 * entries carry the type-erased accessors, so FreeOwned and the setters work on a plain TRemotable
 * reference.
 */
#include "platform/soap/TRemotable.h"

#include "platform/core/Exception.h"

QString PropKindName(TPropKind kind)
{
    switch (kind) {
    case TPropKind::Text:
        return QStringLiteral("string");
    case TPropKind::WideText:
        return QStringLiteral("WideString");
    case TPropKind::Byte:
        return QStringLiteral("Byte");
    case TPropKind::SmallInt:
        return QStringLiteral("SmallInt");
    case TPropKind::Integer:
        return QStringLiteral("Integer");
    case TPropKind::Int64:
        return QStringLiteral("Int64");
    case TPropKind::Boolean:
        return QStringLiteral("Boolean");
    case TPropKind::Double:
        return QStringLiteral("Double");
    case TPropKind::Enumeration:
        return QStringLiteral("enumeration");
    case TPropKind::Decimal:
        return QStringLiteral("TXSDecimal");
    case TPropKind::DateTime:
        return QStringLiteral("TXSDateTime");
    case TPropKind::Object:
        return QStringLiteral("object");
    case TPropKind::ObjectArray:
        return QStringLiteral("array of objects");
    case TPropKind::ScalarArray:
        return QStringLiteral("array");
    case TPropKind::XmlDocument:
        return QStringLiteral("XML document");
    }
    return {};
}

// The item class is kept as a function and not called here, so making the type info does not build
// the item's metadata.
TTypeInfo TTypeInfo::Array(QString name, const TRemotableClass& (*itemClass)())
{
    TTypeInfo info(std::move(name), Kind::DynArray);
    info.m_itemKind = TPropKind::Object;
    info.m_itemClass = itemClass;
    return info;
}

TTypeInfo TTypeInfo::ScalarArray(QString name, TPropKind itemKind)
{
    TTypeInfo info(std::move(name), Kind::DynArray);
    info.m_itemKind = itemKind;
    return info;
}

TTypeInfo TTypeInfo::Enum(QString name, QStringList identifiers)
{
    TTypeInfo info(std::move(name), Kind::Enumeration);
    info.m_itemKind = TPropKind::Enumeration;
    info.m_identifiers = std::move(identifiers);
    return info;
}

// An alias keeps the kind it stands for in m_itemKind, the field that holds the element kind for
// arrays.
TTypeInfo TTypeInfo::AliasOf(QString name, TPropKind kind)
{
    TTypeInfo info(std::move(name), Kind::Alias);
    info.m_itemKind = kind;
    return info;
}

// Decimal and DateTime count because MakeProp gives those kinds only to pointer fields, through
// XSKind(). FreeOwned calls freeOwned untested for each kind accepted here, so it must be set for
// them.
bool TPropInfo::IsOwning() const
{
    return kind == TPropKind::Object || kind == TPropKind::ObjectArray ||
           kind == TPropKind::Decimal || kind == TPropKind::DateTime;
}

// Changes the kind in a copy and keeps the accessors; a property that is neither text nor a text
// array comes back unchanged.
TPropInfo TPropInfo::Wide() const
{
    TPropInfo p = *this;
    if (p.kind == TPropKind::Text)
        p.kind = TPropKind::WideText;
    else if (p.kind == TPropKind::ScalarArray && p.itemKind == TPropKind::Text)
        p.itemKind = TPropKind::WideText;
    return p;
}

TPropInfo TPropInfo::Xml() const
{
    TPropInfo p = *this;
    p.kind = TPropKind::XmlDocument;
    return p;
}

TPropInfo TPropInfo::WithType(const TTypeInfo* type) const
{
    TPropInfo p = *this;
    p.typeInfo = type;
    return p;
}

TRemotableClass::TRemotableClass(QString className, const TRemotableClass* parent, Factory create,
                                 std::vector<TPropInfo> properties)
    : m_className(std::move(className)), m_parent(parent), m_create(create),
      m_properties(std::move(properties))
{
}

TRemotable* TRemotableClass::Create() const
{
    return m_create();
}

bool TRemotableClass::InheritsFrom(const TRemotableClass& other) const
{
    // Classes are compared by address, which works because each ClassInfo() returns one static
    // object.
    for (const TRemotableClass* c = this; c; c = c->m_parent)
        if (c == &other)
            return true;
    return false;
}

// The pointers lead into the m_properties of this class and its bases, so they stay valid only as
// long as those class objects.
QList<const TPropInfo*> TRemotableClass::Properties() const
{
    QList<const TPropInfo*> all = m_parent ? m_parent->Properties() : QList<const TPropInfo*>{};
    for (const TPropInfo& p : m_properties)
        all.append(&p);
    return all;
}

// Searches from this class upwards, so a redeclared name finds the most derived entry, while
// Properties() lists both.
const TPropInfo* TRemotableClass::Property(const QString& name) const
{
    for (const TRemotableClass* c = this; c; c = c->m_parent)
        for (const TPropInfo& p : c->m_properties)
            if (p.name == name)
                return &p;
    return nullptr;
}

bool TRemotableClass::HasOwnDestructor() const
{
    for (const TPropInfo& p : m_properties)
        if (p.IsOwning())
            return true;
    return false;
}

TRemotable::~TRemotable() = default;

const TRemotableClass& TRemotable::ClassInfo()
{
    static const TRemotableClass info(QStringLiteral("TRemotable"), nullptr,
                                      &soap::Create<TRemotable>, {});
    return info;
}

// Takes one class's own properties only, since each base destructor frees those of its class.
void TRemotable::FreeOwned(const TRemotableClass& ownClass)
{
    for (const TPropInfo& p : ownClass.OwnProperties())
        if (p.kind == TPropKind::ObjectArray)
            p.freeOwned(*this);
    // With an object A, an array B and an object C declared in that order, B is freed first, then
    // A, then C.
    for (const TPropInfo& p : ownClass.OwnProperties())
        if (p.IsOwning() && p.kind != TPropKind::ObjectArray)
            p.freeOwned(*this);
}

namespace soap {

// Null passes. The setters call this before Take, so a wrong class throws while the field still
// holds its old value.
void CheckClass(const TRemotable* object, const TRemotableClass& expected, const QString& property)
{
    if (object && !object->ClassType().InheritsFrom(expected))
        throw Exception(QStringLiteral("Property %1 takes %2, not %3")
                            .arg(property, expected.ClassName(), object->ClassType().ClassName()));
}

} // namespace soap
