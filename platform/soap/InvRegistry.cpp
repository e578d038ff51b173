/*
 * Keeps one entry per registered interface and answers questions about its SOAP action, return
 * element and parameters. An interface is known by the address of its description, not by its name
 * or GUID. RegisterInterface has to come first, since the other registrations look the entry up
 * and throw when there is none. The query methods do not throw for an unregistered interface but
 * fall back to a default. Return names and parameter attributes are kept as bracketed text and
 * parsed by AttributeValue at each query.
 */
#include "platform/soap/InvRegistry.h"

#include "platform/core/Exception.h"

#include <QRegularExpression>

// The local static is built on the first call, so registrations made while other units initialise
// their statics find the registry ready.
TInvokableClassRegistry& InvRegistry()
{
    static TInvokableClassRegistry registry;
    return registry;
}

namespace soap {

// Scans for name="value" pairs and skips brackets and commas between them. For [ReturnName="Sum",
// Namespace="x"] and the name Namespace it passes over the first pair and returns x. An absent
// attribute and one with an empty value both give an empty string.
QString AttributeValue(const QString& attributes, const QString& name)
{
    // The backslash before the last quote keeps the raw string from ending at the group's closing
    // parenthesis; the expression reads it as a plain quote.
    static const QRegularExpression pair(QStringLiteral(R"((\w+)\s*=\s*"([^"]*)\")"));
    for (auto it = pair.globalMatch(attributes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) == name)
            return m.captured(2);
    }
    return {};
}

} // namespace soap

void TInvokableClassRegistry::RegisterInterface(const TIntfMetaData& intf,
                                                const QString& namespaceURI,
                                                const QString& encoding)
{
    // Registering the same interface again updates its namespace and encoding in place; its
    // action, options and method and parameter information stay.
    TInterfaceEntry* entry = const_cast<TInterfaceEntry*>(Find(intf));
    if (!entry) {
        // Entries live on the heap, so pointers given out by the Find methods survive growth of
        // the vector and end only with the entry.
        m_entries.push_back(std::make_unique<TInterfaceEntry>());
        entry = m_entries.back().get();
        entry->intf = &intf;
    }
    entry->namespaceURI = namespaceURI;
    entry->encoding = encoding;
}

TInterfaceEntry& TInvokableClassRegistry::entryOf(const TIntfMetaData& intf)
{
    if (auto* entry = const_cast<TInterfaceEntry*>(Find(intf)))
        return *entry;
    throw Exception(QStringLiteral("Interface %1 is not registered").arg(intf.Name()));
}

void TInvokableClassRegistry::RegisterDefaultSOAPAction(const TIntfMetaData& intf,
                                                        const QString& action)
{
    TInterfaceEntry& entry = entryOf(intf);
    entry.hasSOAPAction = true;
    entry.soapAction = action;
}

void TInvokableClassRegistry::RegisterInvokeOptions(const TIntfMetaData& intf, int options)
{
    TInterfaceEntry& entry = entryOf(intf);
    entry.hasInvokeOptions = true;
    entry.invokeOptions = options;
}

void TInvokableClassRegistry::RegisterMethodInfo(const TIntfMetaData& intf, const QString& method,
                                                 const QString& attributes, int returnFlags)
{
    TInterfaceEntry& entry = entryOf(intf);
    if (!intf.Method(method))
        throw Exception(QStringLiteral("%1 has no method %2").arg(intf.Name(), method));
    // Entries are appended without looking for an earlier one; for a method registered twice,
    // ReturnFlags takes the first.
    entry.methodInfos.append({method, attributes, returnFlags});
}

void TInvokableClassRegistry::RegisterParamInfo(const TIntfMetaData& intf, const QString& method,
                                                const QString& param, const QString& attributes,
                                                int flags)
{
    // The parameter's name is not compared with the method's parameters. The envelope code relies
    // on this when it looks up a result's namespace under the return element's name.
    TInterfaceEntry& entry = entryOf(intf);
    if (!intf.Method(method))
        throw Exception(QStringLiteral("%1 has no method %2").arg(intf.Name(), method));
    entry.paramInfos.append({method, param, attributes, flags});
}

void TInvokableClassRegistry::UnRegisterInterface(const TIntfMetaData& intf)
{
    // Destroys the entry, so pointers obtained for this interface earlier must no longer be used.
    // An interface that was not registered is no error.
    std::erase_if(m_entries, [&intf](const auto& e) { return e->intf == &intf; });
}

const TInterfaceEntry* TInvokableClassRegistry::Find(const TIntfMetaData& intf) const
{
    for (const auto& e : m_entries)
        if (e->intf == &intf)
            return e.get();
    return nullptr;
}

const TInterfaceEntry* TInvokableClassRegistry::FindByGUID(const QUuid& guid) const
{
    for (const auto& e : m_entries)
        if (e->intf->IID() == guid)
            return e.get();
    return nullptr;
}

const TInterfaceEntry* TInvokableClassRegistry::FindByName(const QString& name) const
{
    for (const auto& e : m_entries)
        if (e->intf->Name() == name)
            return e.get();
    return nullptr;
}

QList<const TInterfaceEntry*> TInvokableClassRegistry::Interfaces() const
{
    QList<const TInterfaceEntry*> all;
    for (const auto& e : m_entries)
        all.append(e.get());
    return all;
}

QString TInvokableClassRegistry::SOAPActionOf(const TIntfMetaData& intf,
                                              const QString& method) const
{
    const TInterfaceEntry* entry = Find(intf);
    if (!entry || !entry->hasSOAPAction)
        return {};
    // Works on a copy, since replace changes the string in place and the template is needed for
    // other methods. The template Svc#%operationName% gives Svc#Add for the method Add.
    QString action = entry->soapAction;
    return action.replace(QStringLiteral("%operationName%"), method);
}

QString TInvokableClassRegistry::ReturnName(const TIntfMetaData& intf, const QString& method) const
{
    if (const TInterfaceEntry* entry = Find(intf))
        for (const TMethodInfoEntry& m : entry->methodInfos)
            if (m.method == method) {
                const QString name =
                    soap::AttributeValue(m.attributes, QStringLiteral("ReturnName"));
                // An entry without a ReturnName does not end the search; a later entry for the
                // same method may still give one.
                if (!name.isEmpty())
                    return name;
            }
    return QStringLiteral("return");
}

int TInvokableClassRegistry::ReturnFlags(const TIntfMetaData& intf, const QString& method) const
{
    if (const TInterfaceEntry* entry = Find(intf))
        for (const TMethodInfoEntry& m : entry->methodInfos)
            if (m.method == method)
                return m.flags;
    return 0;
}

QString TInvokableClassRegistry::ParamAttribute(const TIntfMetaData& intf, const QString& method,
                                                const QString& param,
                                                const QString& attribute) const
{
    if (const TInterfaceEntry* entry = Find(intf))
        for (const TParamInfoEntry& p : entry->paramInfos)
            if (p.method == method && p.param == param)
                return soap::AttributeValue(p.attributes, attribute);
    return {};
}

int TInvokableClassRegistry::ParamFlags(const TIntfMetaData& intf, const QString& method,
                                        const QString& param) const
{
    if (const TInterfaceEntry* entry = Find(intf))
        for (const TParamInfoEntry& p : entry->paramInfos)
            if (p.method == method && p.param == param)
                return p.flags;
    return 0;
}
