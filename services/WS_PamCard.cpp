/*
 * Describes a SOAP service with a single method, execute, which takes a request object and returns
 * a response object. The types are built first as static descriptions, and Initialize then
 * registers the interface, the XML details of its method and parameter, and the data types. Those
 * details are attached by text name, so the names given in the metadata and in the registrations
 * have to agree. A counter pairs Initialize with Finalize.
 */
#include "services/WS_PamCard.h"

#include "platform/soap/InvRegistry.h"
#include "platform/soap/RemClassRegistry.h"

namespace WS_PamCard {

// Values of the service's WSDL document.
namespace wsdl {
// Pending: the service namespace, the other fields of the request and the response, and the
// name and item type of the fields array (text items stand in until then).
constexpr char ServiceNamespace[] = "urn:wsdl-pending:WS_PamCard";
constexpr char FieldsArrayName[] = "Array_Of_fields";
} // namespace wsdl

namespace typeinfo {
const TTypeInfo& fieldsArray()
{
    // The items are plain text rather than objects, so no element class is involved. The name
    // comes from the same constant that registers the type.
    static const TTypeInfo info =
        TTypeInfo::ScalarArray(QString::fromLatin1(wsdl::FieldsArrayName), TPropKind::Text);
    return info;
}
} // namespace typeinfo

// The request has no fields of its own, while the response has one. Its flags let fields be
// absent, repeat directly without a wrapping element, be nil and be written without a namespace
// prefix.
SOAP_DEFINE_CLASS(requestTO, TRemotable)
SOAP_DEFINE_CLASS(responseTO, TRemotable,
                  SOAP_PROP(fields, ioOptional | ioUnbounded | ioNillable | ioUnqualified)
                      .WithType(&typeinfo::fieldsArray()))

const TIntfMetaData& WSTransacional()
{
    // Unlike a list of bare names, this entry gives the full signature: one parameter, arg0, of
    // class requestTO and a result of class responseTO.
    static const TIntfMetaData intf(QStringLiteral("WSTransacional"),
                                    QUuid(QStringLiteral("{A6A849BF-5D18-B19D-674A-39B261FB9539}")),
                                    QStringLiteral("WS_PamCard"),
                                    {{QStringLiteral("execute"),
                                      {{QStringLiteral("arg0"), TParamType::Object<requestTO>()}},
                                      TParamType::Object<responseTO>()}});
    return intf;
}

namespace {
int initCount = 0;
}

void Initialize()
{
    if (initCount++ > 0)
        return;
    const QString ns = QString::fromLatin1(wsdl::ServiceNamespace);
    TInvokableClassRegistry& inv = InvRegistry();
    inv.RegisterInterface(WSTransacional(), ns, QString());
    inv.RegisterInvokeOptions(WSTransacional(), ioDocument);
    // The XML element holding the result is called return. The method name must match the one in
    // the metadata above.
    inv.RegisterMethodInfo(WSTransacional(), QStringLiteral("execute"),
                           QStringLiteral("[ReturnName=\"return\"]"), ioOptional | ioUnqualified);
    inv.RegisterParamInfo(WSTransacional(), QStringLiteral("execute"), QStringLiteral("arg0"),
                          QString(), ioOptional | ioUnqualified);

    TRemotableClassRegistry& reg = RemClassRegistry();
    reg.RegisterXSInfo(typeinfo::fieldsArray(), ns, QString::fromLatin1(wsdl::FieldsArrayName));
    reg.RegisterXSClass(requestTO::ClassInfo(), ns, QStringLiteral("requestTO"));
    reg.RegisterXSClass(responseTO::ClassInfo(), ns, QStringLiteral("responseTO"));
    // Since the array has no wrapper, each item is an element named fields. Two values arrive as
    // two sibling fields elements.
    reg.RegisterExternalPropName(responseTO::ClassInfo(), QStringLiteral("fields"),
                                 QStringLiteral("[ArrayItemName=\"fields\"]"));
}

void Finalize()
{
    // Only the call that lowers the count from 1 to 0 goes on to unregister.
    if (initCount == 0 || --initCount > 0)
        return;
    InvRegistry().UnRegisterInterface(WSTransacional());
    TRemotableClassRegistry& reg = RemClassRegistry();
    reg.UnRegisterXSInfo(typeinfo::fieldsArray());
    reg.UnRegisterXSClass(requestTO::ClassInfo());
    reg.UnRegisterXSClass(responseTO::ClassInfo());
}

} // namespace WS_PamCard
