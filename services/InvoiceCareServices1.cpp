/*
 * Describes a two-method SOAP interface and its two result aliases as run-time metadata, then
 * enters them in the shared registries. Initialize registers and Finalize withdraws the same
 * function-local static objects, with initCount deciding which calls do the work. Every Initialize
 * needs a matching Finalize, since the entries stay until the count is back at zero.
 */
#include "services/InvoiceCareServices1.h"

#include "platform/soap/InvRegistry.h"
#include "platform/soap/RemClassRegistry.h"

namespace InvoiceCareServices1 {

// Values of the service's WSDL document.
namespace wsdl {
// Pending: the service namespace and the parameters of the two methods.
constexpr char ServiceNamespace[] = "urn:wsdl-pending:InvoiceCareServices1";
constexpr char Encoding[] = "utf-8";
} // namespace wsdl

namespace typeinfo {
// Gives the alias a run-time name of its own, which the plain QString behind it lacks. The
// function can share the alias's name because it sits in the nested typeinfo namespace.
const TTypeInfo& ObterDadosNFeResult()
{
    static const TTypeInfo info =
        TTypeInfo::AliasOf(QStringLiteral("ObterDadosNFeResult"), TPropKind::WideText);
    return info;
}
const TTypeInfo& ObterListagemNFeResult()
{
    static const TTypeInfo info =
        TTypeInfo::AliasOf(QStringLiteral("ObterListagemNFeResult"), TPropKind::WideText);
    return info;
}
} // namespace typeinfo

const TIntfMetaData& InvoiceCareServicesSoap()
{
    // Both alias infos are complete before intf is, so at exit they are destroyed after it.
    static const TIntfMetaData intf(
        QStringLiteral("InvoiceCareServicesSoap"),
        QUuid(QStringLiteral("{FD8528D2-28B5-6B58-DB7B-2B480F856475}")),
        QStringLiteral("InvoiceCareServices1"),
        {{QStringLiteral("ObterDadosNFe"), {}, TParamType::Type(typeinfo::ObterDadosNFeResult())},
         {QStringLiteral("ObterListagemNFe"),
          {},
          TParamType::Type(typeinfo::ObterListagemNFeResult())}});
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
    inv.RegisterInterface(InvoiceCareServicesSoap(), ns, QString::fromLatin1(wsdl::Encoding));
    inv.RegisterDefaultSOAPAction(InvoiceCareServicesSoap(),
                                  ns + QStringLiteral("%operationName%"));
    inv.RegisterInvokeOptions(InvoiceCareServicesSoap(), ioDocument);

    TRemotableClassRegistry& reg = RemClassRegistry();
    reg.RegisterXSInfo(typeinfo::ObterDadosNFeResult(), ns, QStringLiteral("ObterDadosNFeResult"));
    reg.RegisterXSInfo(typeinfo::ObterListagemNFeResult(), ns,
                       QStringLiteral("ObterListagemNFeResult"));
}

void Finalize()
{
    // The zero test comes first so that a surplus Finalize returns without taking the count to -1.
    if (initCount == 0 || --initCount > 0)
        return;
    InvRegistry().UnRegisterInterface(InvoiceCareServicesSoap());
    RemClassRegistry().UnRegisterXSInfo(typeinfo::ObterDadosNFeResult());
    RemClassRegistry().UnRegisterXSInfo(typeinfo::ObterListagemNFeResult());
}

} // namespace InvoiceCareServices1
