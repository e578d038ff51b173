/*
 * Lists the contents of the interface registry and the remotable type registry as lines of text.
 * RegistryReport walks the interfaces first and then the type entries, and the describe functions
 * append their lines to one shared list. Lines keep the order of registration, so the same
 * registrations made in another order give another report.
 */
#include "platform/soap/RegistryReport.h"

#include "platform/soap/InvRegistry.h"
#include "platform/soap/RemClassRegistry.h"

namespace soap {
namespace {

// Takes the most specific name there is: the declared type's, else the class's, else that of the
// bare kind. The class comes through a function, which is called only when no type information is
// given.
QString typeText(TPropKind kind, const TRemotableClass& (*objectClass)(), const TTypeInfo* info)
{
    if (info)
        return info->Name();
    if (objectClass)
        return objectClass().ClassName();
    return PropKindName(kind);
}

QString typeText(const TParamType& type)
{
    return typeText(type.kind, type.objectClass, type.typeInfo);
}

QString propertyText(const TPropInfo& p)
{
    // An object array needs objectClass to be set, as it is called without a test. The null type
    // information makes typeText name the class or kind, because the declared type follows in
    // brackets below.
    QString type =
        p.kind == TPropKind::ObjectArray ? QStringLiteral("array of ") + p.objectClass().ClassName()
        : p.kind == TPropKind::ScalarArray ? QStringLiteral("array of ") + PropKindName(p.itemKind)
                                           : typeText(p.kind, p.objectClass, nullptr);
    if (p.typeInfo)
        type += QStringLiteral(" (%1)").arg(p.typeInfo->Name());
    // An index of 0 prints as none and others in hexadecimal, so 16 gives 0x10. The four texts go
    // into a single arg call, which keeps a percent sign in one of them from being taken for a
    // placeholder.
    return QStringLiteral("  property %1: %2 index %3%4")
        .arg(p.name, type,
             p.index ? QStringLiteral("0x%1").arg(p.index, 0, 16) : QStringLiteral("none"),
             p.hasSpecified ? QStringLiteral(" _Specified") : QString());
}

void describeInterface(const TInterfaceEntry& e, QStringList& out)
{
    const TIntfMetaData& intf = *e.intf;
    out << QStringLiteral("interface %1 %2 unit %3")
               .arg(intf.Name(), intf.IID().toString(QUuid::WithBraces).toUpper(), intf.UnitName());
    out << QStringLiteral("  namespace %1 encoding %2")
               .arg(e.namespaceURI, e.encoding.isEmpty() ? QStringLiteral("(none)") : e.encoding);
    out << (e.hasSOAPAction ? QStringLiteral("  action %1").arg(e.soapAction)
                            : QStringLiteral("  action (none)"));
    out << (e.IsDocument() ? QStringLiteral("  style document") : QStringLiteral("  style rpc"));
    // The slot number is the method's position in the interface, counted from 0. A method with two
    // parameters reads like "method 0 Add(a: T; b: T): T"; one whose parameters are not given
    // shows empty brackets.
    int slot = 0;
    for (const TIntfMethEntry& m : intf.Methods()) {
        QStringList params;
        for (const TIntfParamEntry& p : m.params)
            params << p.name + QStringLiteral(": ") + typeText(p.type);
        out << QStringLiteral("  method %1 %2(%3)%4")
                   .arg(slot++)
                   .arg(m.name, params.join(QStringLiteral("; ")),
                        m.result ? QStringLiteral(": ") + typeText(*m.result) : QString());
    }
    for (const TMethodInfoEntry& m : e.methodInfos)
        out << QStringLiteral("  method info %1 %2 flags %3")
                   .arg(m.method, m.attributes)
                   .arg(m.flags);
    for (const TParamInfoEntry& p : e.paramInfos)
        out << QStringLiteral("  param info %1.%2 %3 flags %4")
                   .arg(p.method, p.param, p.attributes)
                   .arg(p.flags);
}

void describeClass(const TRemRegEntry& e, QStringList& out)
{
    const TRemotableClass& cls = *e.cls;
    // A class without a parent shows empty brackets. The external name appears only when it
    // differs from the registered one, because the registry stores it empty otherwise.
    out << QStringLiteral("class %1 (%2) namespace %3 name %4%5%6")
               .arg(cls.ClassName(), cls.Parent() ? cls.Parent()->ClassName() : QString(),
                    e.namespaceURI, e.name,
                    e.externalName.isEmpty() ? QString()
                                             : QStringLiteral(" external ") + e.externalName,
                    cls.HasOwnDestructor() ? QStringLiteral(" destructor") : QString());
    // Own properties only: inherited ones are listed with the base class, if that is registered
    // too.
    for (const TPropInfo& p : cls.OwnProperties())
        out << propertyText(p);
    for (const TExternalPropName& p : e.externalPropNames)
        out << QStringLiteral("  external name %1 %2").arg(p.internalName, p.attributes);
}

void describeInfo(const TRemRegEntry& e, QStringList& out)
{
    const TTypeInfo& info = *e.info;
    QString shape;
    // An array names its item class when it has one and its item kind otherwise.
    switch (info.TypeKind()) {
    case TTypeInfo::Kind::DynArray:
        shape = QStringLiteral("array of ") +
                (info.ItemClass() ? info.ItemClass()->ClassName() : PropKindName(info.ItemKind()));
        break;
    case TTypeInfo::Kind::Enumeration:
        shape =
            QStringLiteral("enumeration (%1)").arg(info.Identifiers().join(QStringLiteral(", ")));
        break;
    case TTypeInfo::Kind::Alias:
        shape = QStringLiteral("alias of ") + PropKindName(info.ItemKind());
        break;
    }
    out << QStringLiteral("type %1: %2 namespace %3 name %4")
               .arg(info.Name(), shape, e.namespaceURI, e.name);
}

} // namespace

QStringList RegistryReport()
{
    QStringList out;
    for (const TInterfaceEntry* e : InvRegistry().Interfaces())
        describeInterface(*e, out);
    for (const TRemRegEntry* e : RemClassRegistry().Entries()) {
        // An entry is registered either for a class or for a type description, so one null test is
        // enough to choose.
        if (e->cls)
            describeClass(*e, out);
        else
            describeInfo(*e, out);
    }
    return out;
}

} // namespace soap
