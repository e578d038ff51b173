/*
 * Describes invokable interfaces: it derives a parameter's kind from its type information and
 * finds methods by name.
 */
#include "platform/soap/IInvokable.h"

TParamType TParamType::Type(const TTypeInfo& info)
{
    // Only a dynamic array changes the kind, to ObjectArray or ScalarArray by its items; an alias
    // of Integer stays Integer.
    TPropKind kind = info.ItemKind();
    if (info.TypeKind() == TTypeInfo::Kind::DynArray)
        kind =
            info.ItemKind() == TPropKind::Object ? TPropKind::ObjectArray : TPropKind::ScalarArray;
    return {kind, nullptr, &info};
}

TIntfMetaData::TIntfMetaData(QString name, QUuid guid, QString unitName,
                             QList<TIntfMethEntry> methods)
    : m_name(std::move(name)), m_guid(guid), m_unitName(std::move(unitName)),
      m_methods(std::move(methods))
{
}

const TIntfMethEntry* TIntfMetaData::Method(const QString& name) const
{
    for (const TIntfMethEntry& m : m_methods)
        if (m.name == name)
            return &m;
    // Null tells callers the name is unknown; they throw on it.
    return nullptr;
}

QList<TIntfMethEntry> MethodsNamed(const QStringList& names)
{
    QList<TIntfMethEntry> methods;
    for (const QString& name : names)
        methods.append({name, {}, std::nullopt});
    return methods;
}
