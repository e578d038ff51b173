#pragma once

#include "platform/soap/TRemotable.h"

#include <memory>
#include <vector>

struct TExternalPropName
{
    QString internalName;
    QString attributes; // [ArrayItemName="..."]
};

// One registration: a remotable class, or an array, enumeration or alias type.
struct TRemRegEntry
{
    const TRemotableClass* cls = nullptr;
    const TTypeInfo* info = nullptr;
    QString namespaceURI;
    QString name;         // registered name
    QString externalName; // XML name where it differs from the registered name
    QList<TExternalPropName> externalPropNames;

    QString XmlName() const { return externalName.isEmpty() ? name : externalName; }
};

// Registry of the remotable classes and the other XML types. It does not own what it records:
// a unit unregisters its types before their descriptions go away.
class SOAP_EXPORT TRemotableClassRegistry
{
public:
    void RegisterXSClass(const TRemotableClass& cls, const QString& namespaceURI,
                         const QString& name, const QString& externalName = {});
    void RegisterXSInfo(const TTypeInfo& info, const QString& namespaceURI, const QString& name);
    void RegisterExternalPropName(const TRemotableClass& cls, const QString& internalName,
                                  const QString& attributes);
    void UnRegisterXSClass(const TRemotableClass& cls);
    void UnRegisterXSInfo(const TTypeInfo& info);

    const TRemRegEntry* FindClass(const TRemotableClass& cls) const;
    const TRemRegEntry* FindInfo(const TTypeInfo& info) const;
    // The first class, then the first other type, registered under this XML name.
    const TRemRegEntry* FindXmlName(const QString& namespaceURI, const QString& name) const;
    // Every registration under an XML name in any namespace.
    QList<const TRemRegEntry*> FindAllXmlName(const QString& name) const;
    // The XML element name of a property's array items: registered on the class or a base class;
    // the property's own name when none is.
    QString ArrayItemName(const TRemotableClass& cls, const QString& property) const;

    QList<const TRemRegEntry*> Entries() const;
    int ClassCount() const;
    int InfoCount() const;
    int ExternalPropNameCount() const;

private:
    TRemRegEntry* findClass(const TRemotableClass& cls);

    std::vector<std::unique_ptr<TRemRegEntry>> m_entries;
};

SOAP_EXPORT TRemotableClassRegistry& RemClassRegistry();
