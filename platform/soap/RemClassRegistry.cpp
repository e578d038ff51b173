/*
 * Maps remotable classes and other XML types to their namespaces and XML names, in both
 * directions. Classes and types share one list of entries; in each, either the class pointer or
 * the type pointer is set, and that address identifies the entry. A class must be registered
 * before external names can be given to its properties. Lookups by XML name serve the reading of
 * typed elements, and ArrayItemName serves both reading and writing of arrays.
 */
#include "platform/soap/RemClassRegistry.h"

#include "platform/core/Exception.h"
#include "platform/soap/InvRegistry.h"

// Built on first use, so it is ready for registrations made during static initialisation.
TRemotableClassRegistry& RemClassRegistry()
{
    static TRemotableClassRegistry registry;
    return registry;
}

TRemRegEntry* TRemotableClassRegistry::findClass(const TRemotableClass& cls)
{
    return const_cast<TRemRegEntry*>(FindClass(cls));
}

void TRemotableClassRegistry::RegisterXSClass(const TRemotableClass& cls,
                                              const QString& namespaceURI, const QString& name,
                                              const QString& externalName)
{
    // A second registration of the class updates its entry in place: position and external
    // property names stay, while namespace and names are replaced.
    TRemRegEntry* entry = findClass(cls);
    if (!entry) {
        m_entries.push_back(std::make_unique<TRemRegEntry>());
        entry = m_entries.back().get();
        entry->cls = &cls;
    }
    entry->namespaceURI = namespaceURI;
    entry->name = name.isEmpty() ? cls.ClassName() : name;
    // Compared after the name has its final value, default included. For the name TItem, the
    // external name item is kept, while TItem is stored as empty and XmlName falls back to the
    // name.
    entry->externalName = externalName == entry->name ? QString() : externalName;
}

void TRemotableClassRegistry::RegisterXSInfo(const TTypeInfo& info, const QString& namespaceURI,
                                             const QString& name)
{
    TRemRegEntry* entry = const_cast<TRemRegEntry*>(FindInfo(info));
    if (!entry) {
        m_entries.push_back(std::make_unique<TRemRegEntry>());
        entry = m_entries.back().get();
        entry->info = &info;
    }
    entry->namespaceURI = namespaceURI;
    entry->name = name.isEmpty() ? info.Name() : name;
}

void TRemotableClassRegistry::RegisterExternalPropName(const TRemotableClass& cls,
                                                       const QString& internalName,
                                                       const QString& attributes)
{
    // Both checks come before the list is touched, so a refused registration leaves the entry as
    // it was.
    TRemRegEntry* entry = findClass(cls);
    if (!entry)
        throw Exception(QStringLiteral("Class %1 is not registered").arg(cls.ClassName()));
    if (!cls.Property(internalName))
        throw Exception(
            QStringLiteral("Class %1 has no property %2").arg(cls.ClassName(), internalName));
    // Replaces the attributes of a property already listed, so the list holds at most one entry
    // per property.
    for (TExternalPropName& p : entry->externalPropNames)
        if (p.internalName == internalName) {
            p.attributes = attributes;
            return;
        }
    entry->externalPropNames.append({internalName, attributes});
}

void TRemotableClassRegistry::UnRegisterXSClass(const TRemotableClass& cls)
{
    // Entries of other types have a null class pointer and never match here. Pointers to the
    // removed entry become invalid.
    std::erase_if(m_entries, [&cls](const auto& e) { return e->cls == &cls; });
}

void TRemotableClassRegistry::UnRegisterXSInfo(const TTypeInfo& info)
{
    std::erase_if(m_entries, [&info](const auto& e) { return e->info == &info; });
}

const TRemRegEntry* TRemotableClassRegistry::FindClass(const TRemotableClass& cls) const
{
    for (const auto& e : m_entries)
        if (e->cls == &cls)
            return e.get();
    return nullptr;
}

const TRemRegEntry* TRemotableClassRegistry::FindInfo(const TTypeInfo& info) const
{
    for (const auto& e : m_entries)
        if (e->info == &info)
            return e.get();
    return nullptr;
}

const TRemRegEntry* TRemotableClassRegistry::FindXmlName(const QString& namespaceURI,
                                                         const QString& name) const
{
    // Remembers the first matching type while the search goes on, because a class registered later
    // under the same name still takes precedence.
    const TRemRegEntry* other = nullptr;
    for (const auto& e : m_entries) {
        if (e->namespaceURI != namespaceURI || e->XmlName() != name)
            continue;
        if (e->cls)
            return e.get();
        if (!other)
            other = e.get();
    }
    return other;
}

QList<const TRemRegEntry*> TRemotableClassRegistry::FindAllXmlName(const QString& name) const
{
    QList<const TRemRegEntry*> found;
    for (const auto& e : m_entries)
        if (e->XmlName() == name)
            found.append(e.get());
    return found;
}

// Searches from the class itself up to its bases, so a name registered on a derived class hides
// one on its base. Unregistered classes on the way are passed over, and an entry without an
// ArrayItemName does not end the search. Callers cannot tell the fallback from a registered name
// equal to the property's.
QString TRemotableClassRegistry::ArrayItemName(const TRemotableClass& cls,
                                               const QString& property) const
{
    for (const TRemotableClass* c = &cls; c; c = c->Parent())
        if (const TRemRegEntry* entry = FindClass(*c))
            for (const TExternalPropName& p : entry->externalPropNames)
                if (p.internalName == property) {
                    const QString item =
                        soap::AttributeValue(p.attributes, QStringLiteral("ArrayItemName"));
                    if (!item.isEmpty())
                        return item;
                }
    return property;
}

QList<const TRemRegEntry*> TRemotableClassRegistry::Entries() const
{
    QList<const TRemRegEntry*> all;
    for (const auto& e : m_entries)
        all.append(e.get());
    return all;
}

int TRemotableClassRegistry::ClassCount() const
{
    // Counts the entries whose class pointer is set; InfoCount does the same for the type pointer,
    // and together they give the size of the list.
    return int(
        std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return e->cls; }));
}

int TRemotableClassRegistry::InfoCount() const
{
    return int(
        std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return e->info; }));
}

int TRemotableClassRegistry::ExternalPropNameCount() const
{
    int count = 0;
    for (const auto& e : m_entries)
        count += int(e->externalPropNames.size());
    return count;
}
