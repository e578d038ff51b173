#pragma once

#include "platform/soap/TRemotable.h"

#include <QUuid>
#include <optional>

// Type of a parameter or a result of an invokable method.
struct SOAP_EXPORT TParamType
{
    TPropKind kind = TPropKind::Text;
    const TRemotableClass& (*objectClass)() = nullptr; // objects
    const TTypeInfo* typeInfo = nullptr;               // arrays, enumerations, aliases

    static TParamType Scalar(TPropKind kind) { return {kind, nullptr, nullptr}; }
    static TParamType Type(const TTypeInfo& info);
    template <class U> static TParamType Object()
    {
        return {U::XSKind(), &soap::ClassOf<U>, nullptr};
    }
};

struct TIntfParamEntry
{
    QString name;
    TParamType type;
};

// A method in its slot. A method whose parameters the service's description has not yet given
// carries none.
struct TIntfMethEntry
{
    QString name;
    QList<TIntfParamEntry> params;
    std::optional<TParamType> result;
};

// The invokable interface's description: name, GUID and methods in slot order.
class SOAP_EXPORT TIntfMetaData
{
public:
    TIntfMetaData(QString name, QUuid guid, QString unitName, QList<TIntfMethEntry> methods);
    TIntfMetaData(const TIntfMetaData&) = delete;
    TIntfMetaData& operator=(const TIntfMetaData&) = delete;

    const QString& Name() const { return m_name; }
    const QUuid& IID() const { return m_guid; }
    const QString& UnitName() const { return m_unitName; }
    const QList<TIntfMethEntry>& Methods() const { return m_methods; }
    const TIntfMethEntry* Method(const QString& name) const;

private:
    QString m_name;
    QUuid m_guid;
    QString m_unitName;
    QList<TIntfMethEntry> m_methods;
};

// Methods named only, in slot order.
SOAP_EXPORT QList<TIntfMethEntry> MethodsNamed(const QStringList& names);
