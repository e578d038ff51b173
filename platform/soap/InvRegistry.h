#pragma once

#include "platform/soap/IInvokable.h"

#include <memory>
#include <vector>

// Invoke options of an interface.
enum : int
{
    ioDocument = 0x01, // document style; rpc style when no options are registered
    ioLiteral = 0x02
};

struct TMethodInfoEntry
{
    QString method;
    QString attributes; // bracketed attribute text, [ReturnName="..."]
    int flags = 0;      // return flags
};

struct TParamInfoEntry
{
    QString method;
    QString param;
    QString attributes; // [Namespace="..."] or [ArrayItemName="..."]
    int flags = 0;
};

// What the registry holds of one interface, in the order the registrations came.
struct TInterfaceEntry
{
    const TIntfMetaData* intf = nullptr;
    QString namespaceURI;
    QString encoding; // empty: none registered
    bool hasSOAPAction = false;
    QString soapAction; // template; "%operationName%" stands for the method's name
    bool hasInvokeOptions = false;
    int invokeOptions = 0;
    QList<TMethodInfoEntry> methodInfos;
    QList<TParamInfoEntry> paramInfos;

    bool IsDocument() const { return hasInvokeOptions && (invokeOptions & ioDocument); }
};

// Registry of the invokable interfaces. It does not own what it records: a unit unregisters its
// interfaces before its descriptions go away.
class SOAP_EXPORT TInvokableClassRegistry
{
public:
    void RegisterInterface(const TIntfMetaData& intf, const QString& namespaceURI,
                           const QString& encoding);
    void RegisterDefaultSOAPAction(const TIntfMetaData& intf, const QString& action);
    void RegisterInvokeOptions(const TIntfMetaData& intf, int options);
    void RegisterMethodInfo(const TIntfMetaData& intf, const QString& method,
                            const QString& attributes, int returnFlags);
    void RegisterParamInfo(const TIntfMetaData& intf, const QString& method, const QString& param,
                           const QString& attributes, int flags);
    void UnRegisterInterface(const TIntfMetaData& intf);

    const TInterfaceEntry* Find(const TIntfMetaData& intf) const;
    const TInterfaceEntry* FindByGUID(const QUuid& guid) const;
    const TInterfaceEntry* FindByName(const QString& name) const;
    QList<const TInterfaceEntry*> Interfaces() const;
    int Count() const { return int(m_entries.size()); }

    // The SOAP action of a method: the template with the method's name put in.
    QString SOAPActionOf(const TIntfMetaData& intf, const QString& method) const;
    // The return element's name ("return" when none is registered) and flags.
    QString ReturnName(const TIntfMetaData& intf, const QString& method) const;
    int ReturnFlags(const TIntfMetaData& intf, const QString& method) const;
    // A parameter's attribute value ("" when none is registered), and its flags.
    QString ParamAttribute(const TIntfMetaData& intf, const QString& method, const QString& param,
                           const QString& attribute) const;
    int ParamFlags(const TIntfMetaData& intf, const QString& method, const QString& param) const;

private:
    TInterfaceEntry& entryOf(const TIntfMetaData& intf);

    std::vector<std::unique_ptr<TInterfaceEntry>> m_entries;
};

SOAP_EXPORT TInvokableClassRegistry& InvRegistry();

namespace soap {
// Value of one attribute of a bracketed attribute text: [Name="value", Other="x"].
SOAP_EXPORT QString AttributeValue(const QString& attributes, const QString& name);
} // namespace soap
