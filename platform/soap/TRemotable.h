#pragma once

#include "platform/soap/SoapExport.h"
#include "platform/soap/TTypeInfo.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <type_traits>
#include <vector>

class TRemotable;

// One property of a remotable class: its name, its kind, its serialization flags (the index; 0 is
// no index) and type-erased access to its value field and its _Specified field.
struct SOAP_EXPORT TPropInfo
{
    QString name;
    TPropKind kind = TPropKind::Text;
    int index = 0;
    bool hasSpecified = false; // the optional shape: a setter that sets the _Specified field
    const TRemotableClass& (*objectClass)() = nullptr; // objects, object arrays, XS objects
    TPropKind itemKind = TPropKind::Text;              // scalar arrays
    const TTypeInfo* typeInfo = nullptr;               // enumerations, declared array types

    // Scalars, enumerations (ordinal), scalar arrays (QVariantList). set() works as the setter.
    std::function<QVariant(const TRemotable&)> get;
    std::function<void(TRemotable&, const QVariant&)> set;
    // Objects: the setter takes the object without copying it.
    std::function<TRemotable*(const TRemotable&)> getObject;
    std::function<void(TRemotable&, TRemotable*)> setObject;
    // Object arrays: the setter takes the elements without copying them.
    std::function<QList<TRemotable*>(const TRemotable&)> getArray;
    std::function<void(TRemotable&, const QList<TRemotable*>&)> setArray;
    // The stored test: written to XML when true.
    std::function<bool(const TRemotable&)> isSpecified;
    // Destructor step: frees the owned object or every owned element (slot nulled first).
    std::function<void(TRemotable&)> freeOwned;

    bool HasFlag(int flag) const { return (index & flag) != 0; }
    bool IsOwning() const;
    bool IsArray() const
    {
        return kind == TPropKind::ObjectArray || kind == TPropKind::ScalarArray;
    }

    TPropInfo Wide() const;                     // text property declared as wide text
    TPropInfo Xml() const;                      // text property holding an XML document
    TPropInfo WithType(const TTypeInfo*) const; // enumeration or declared array type
};

// The class of a remotable type: name, base class, factory and the properties it declares itself.
class SOAP_EXPORT TRemotableClass
{
public:
    using Factory = TRemotable* (*)();

    TRemotableClass(QString className, const TRemotableClass* parent, Factory create,
                    std::vector<TPropInfo> properties);
    TRemotableClass(const TRemotableClass&) = delete;
    TRemotableClass& operator=(const TRemotableClass&) = delete;

    const QString& ClassName() const { return m_className; }
    const TRemotableClass* Parent() const { return m_parent; }
    TRemotable* Create() const;
    bool InheritsFrom(const TRemotableClass& other) const;

    // Declared by this class, in declaration order.
    const std::vector<TPropInfo>& OwnProperties() const { return m_properties; }
    // Base classes' properties first, then this class's.
    QList<const TPropInfo*> Properties() const;
    const TPropInfo* Property(const QString& name) const;
    // A class with object or array properties frees them in a destructor of its own.
    bool HasOwnDestructor() const;

private:
    QString m_className;
    const TRemotableClass* m_parent;
    Factory m_create;
    std::vector<TPropInfo> m_properties;
};

// Base of every data type of the web services.
class SOAP_EXPORT TRemotable
{
public:
    TRemotable() = default;
    virtual ~TRemotable();
    TRemotable(const TRemotable&) = delete;
    TRemotable& operator=(const TRemotable&) = delete;

    static const TRemotableClass& ClassInfo();
    virtual const TRemotableClass& ClassType() const { return ClassInfo(); }
    // Kind of a property holding an object of this class.
    static constexpr TPropKind XSKind() { return TPropKind::Object; }

protected:
    // A destructor's work for the properties its class declares: every array property in
    // declaration order (each element freed with its slot nulled first, then the array emptied),
    // then every object property (the field nulled first).
    void FreeOwned(const TRemotableClass& ownClass);
};

namespace soap {

// Setter semantics. Scalars are stored. An object or array is taken without copying; a previous
// value that the new one does not hold is freed, so replacing a value leaks nothing.
template <class T> void Take(T& field, T value)
{
    if constexpr (std::is_pointer_v<T>) {
        if (field != value)
            delete field;
    }
    field = std::move(value);
}
template <class U> void Take(QList<U*>& field, QList<U*> value)
{
    const QSet<U*> kept(value.cbegin(), value.cend());
    QSet<U*> freed; // an element held twice is freed once
    for (U*& old : field) {
        U* object = old;
        old = nullptr;
        if (object && !kept.contains(object) && !freed.contains(object)) {
            freed.insert(object);
            delete object;
        }
    }
    field = std::move(value);
}

template <class T> struct IsQList : std::false_type
{
    using Item = void;
};
template <class T> struct IsQList<QList<T>> : std::true_type
{
    using Item = T;
};

template <class T> constexpr TPropKind ScalarKind()
{
    if constexpr (std::is_same_v<T, QString>)
        return TPropKind::Text;
    else if constexpr (std::is_same_v<T, bool>)
        return TPropKind::Boolean;
    else if constexpr (std::is_same_v<T, quint8>)
        return TPropKind::Byte;
    else if constexpr (std::is_same_v<T, qint16>)
        return TPropKind::SmallInt;
    else if constexpr (std::is_same_v<T, qint32>)
        return TPropKind::Integer;
    else if constexpr (std::is_same_v<T, qint64>)
        return TPropKind::Int64;
    else if constexpr (std::is_same_v<T, double>)
        return TPropKind::Double;
    else if constexpr (std::is_enum_v<T>)
        return TPropKind::Enumeration;
    else
        static_assert(std::is_same_v<T, void>, "not a scalar property type");
}

template <class T> QVariant ToVariant(const T& value)
{
    if constexpr (std::is_enum_v<T>)
        return static_cast<int>(value);
    else
        return QVariant::fromValue(value);
}
template <class T> T FromVariant(const QVariant& value)
{
    if constexpr (std::is_enum_v<T>)
        return static_cast<T>(value.toInt());
    else
        return value.value<T>();
}

template <class U> TRemotable* Create()
{
    return new U;
}

// Down-casts an object that the registries' factories made, after checking its class.
SOAP_EXPORT void CheckClass(const TRemotable* object, const TRemotableClass& expected,
                            const QString& property);

template <class U> const TRemotableClass& ClassOf()
{
    return U::ClassInfo();
}

template <class C, class T>
TPropInfo MakeProp(const char* name, T C::*field, bool C::*specified, int index)
{
    TPropInfo p;
    p.name = QString::fromUtf8(name);
    p.index = index;
    p.hasSpecified = specified != nullptr;
    p.isSpecified = [specified](const TRemotable& o) {
        return specified ? static_cast<const C&>(o).*specified : true;
    };
    auto mark = [specified](TRemotable& o) {
        if (specified)
            static_cast<C&>(o).*specified = true;
    };
    if constexpr (std::is_pointer_v<T>) {
        using U = std::remove_pointer_t<T>;
        static_assert(std::is_base_of_v<TRemotable, U>);
        p.kind = U::XSKind();
        p.objectClass = &ClassOf<U>;
        p.getObject = [field](const TRemotable& o) -> TRemotable* {
            return static_cast<const C&>(o).*field;
        };
        p.setObject = [field, mark, name = p.name](TRemotable& o, TRemotable* value) {
            CheckClass(value, U::ClassInfo(), name);
            Take(static_cast<C&>(o).*field, static_cast<U*>(value));
            mark(o);
        };
        p.freeOwned = [field](TRemotable& o) {
            U*& slot = static_cast<C&>(o).*field;
            U* object = slot;
            slot = nullptr;
            delete object;
        };
    } else if constexpr (IsQList<T>::value && std::is_pointer_v<typename IsQList<T>::Item>) {
        using U = std::remove_pointer_t<typename IsQList<T>::Item>;
        static_assert(std::is_base_of_v<TRemotable, U>);
        p.kind = TPropKind::ObjectArray;
        p.objectClass = &ClassOf<U>;
        p.getArray = [field](const TRemotable& o) {
            QList<TRemotable*> items;
            for (U* item : static_cast<const C&>(o).*field)
                items.append(item);
            return items;
        };
        p.setArray = [field, mark, name = p.name](TRemotable& o, const QList<TRemotable*>& value) {
            QList<U*> items;
            items.reserve(value.size());
            for (TRemotable* item : value) {
                CheckClass(item, U::ClassInfo(), name);
                items.append(static_cast<U*>(item));
            }
            Take(static_cast<C&>(o).*field, std::move(items));
            mark(o);
        };
        p.freeOwned = [field](TRemotable& o) {
            QList<U*>& items = static_cast<C&>(o).*field;
            QSet<U*> freed; // an element set twice into the array is freed once
            for (U*& slot : items) {
                U* object = slot;
                slot = nullptr;
                if (object && !freed.contains(object)) {
                    freed.insert(object);
                    delete object;
                }
            }
            items.clear();
        };
    } else if constexpr (IsQList<T>::value) {
        using S = typename IsQList<T>::Item;
        p.kind = TPropKind::ScalarArray;
        p.itemKind = ScalarKind<S>();
        p.get = [field](const TRemotable& o) {
            QVariantList items;
            for (const S& item : static_cast<const C&>(o).*field)
                items.append(ToVariant(item));
            return QVariant(items);
        };
        p.set = [field, mark](TRemotable& o, const QVariant& value) {
            QList<S> items;
            for (const QVariant& item : value.toList())
                items.append(FromVariant<S>(item));
            static_cast<C&>(o).*field = std::move(items);
            mark(o);
        };
    } else {
        p.kind = ScalarKind<T>();
        p.get = [field](const TRemotable& o) { return ToVariant(static_cast<const C&>(o).*field); };
        p.set = [field, mark](TRemotable& o, const QVariant& value) {
            static_cast<C&>(o).*field = FromVariant<T>(value);
            mark(o);
        };
    }
    return p;
}

} // namespace soap

// Declares the class's metadata; put first in a remotable class.
#define SOAP_REMOTABLE(Class)                                                                      \
public:                                                                                            \
    static const TRemotableClass& ClassInfo();                                                     \
    const TRemotableClass& ClassType() const override                                              \
    {                                                                                              \
        return ClassInfo();                                                                        \
    }                                                                                              \
                                                                                                   \
private:

// A class with object or array properties frees them in its own destructor.
#define SOAP_OWNS_MEMBERS(Class)                                                                   \
public:                                                                                            \
    ~Class() override                                                                              \
    {                                                                                              \
        FreeOwned(ClassInfo());                                                                    \
    }                                                                                              \
                                                                                                   \
private:

// Optional property: read from the value field; the setter stores the value and sets the
// _Specified field; written to XML when that field is set.
#define SOAP_OPTIONAL(Type, Name)                                                                  \
public:                                                                                            \
    Type Name() const                                                                              \
    {                                                                                              \
        return F##Name;                                                                            \
    }                                                                                              \
    void Set##Name(Type value)                                                                     \
    {                                                                                              \
        soap::Take(F##Name, std::move(value));                                                     \
        F##Name##_Specified = true;                                                                \
    }                                                                                              \
    bool Name##_Specified() const                                                                  \
    {                                                                                              \
        return F##Name##_Specified;                                                                \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    Type F##Name{};                                                                                \
    bool F##Name##_Specified = false;

// Required property (and record field): read and written directly, always written to XML.
#define SOAP_REQUIRED(Type, Name)                                                                  \
public:                                                                                            \
    Type Name() const                                                                              \
    {                                                                                              \
        return F##Name;                                                                            \
    }                                                                                              \
    void Set##Name(Type value)                                                                     \
    {                                                                                              \
        soap::Take(F##Name, std::move(value));                                                     \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    Type F##Name{};

// Entries of a class's property table, in the class's source.
#define SOAP_PROP(Name, Index)                                                                     \
    soap::MakeProp(#Name, &Self::F##Name, &Self::F##Name##_Specified, Index)
#define SOAP_FIELD(Name, Index)                                                                    \
    soap::MakeProp(#Name, &Self::F##Name, static_cast<bool Self::*>(nullptr), Index)

// Defines ClassInfo(): the class's name, its base and its property table.
#define SOAP_DEFINE_CLASS(Class, Parent, ...)                                                      \
    const TRemotableClass& Class::ClassInfo()                                                      \
    {                                                                                              \
        using Self = Class;                                                                        \
        static const TRemotableClass info(QStringLiteral(#Class), &Parent::ClassInfo(),            \
                                          &soap::Create<Class>, {__VA_ARGS__});                    \
        return info;                                                                               \
    }
