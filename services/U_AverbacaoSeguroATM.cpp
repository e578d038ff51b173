/*
 * Describes a SOAP interface by its method names alone and registers it with its own namespace and
 * encoding. The first Initialize registers and the Finalize that brings initCount back to zero
 * unregisters, so calls must be paired. No invoke options are set here, so the registry's defaults
 * apply.
 */
#include "services/U_AverbacaoSeguroATM.h"

#include "platform/soap/InvRegistry.h"

namespace U_AverbacaoSeguroATM {

// Values of the service's WSDL document.
namespace wsdl {
constexpr char ServiceNamespace[] = "urn:ATMWebSvr";
constexpr char Encoding[] = "ISO-8859-1";
} // namespace wsdl

const TIntfMetaData& ATMWebSvrPortType()
{
    static const TIntfMetaData intf(
        QStringLiteral("ATMWebSvrPortType"),
        QUuid(QStringLiteral("{7B838219-78E4-EEC2-9CDB-E58C0CBE8435}")),
        QStringLiteral("U_AverbacaoSeguroATM"),
        MethodsNamed({QStringLiteral("averbaCTe"), QStringLiteral("averbaCTe20"),
                      QStringLiteral("averbaNFe"), QStringLiteral("averbaNFe20"),
                      QStringLiteral("averbaATM"), QStringLiteral("listaErros"),
                      QStringLiteral("AddBackMail")}));
    return intf;
}

namespace {
int initCount = 0;
}

void Initialize()
{
    if (initCount++ > 0)
        return;
    TInvokableClassRegistry& inv = InvRegistry();
    inv.RegisterInterface(ATMWebSvrPortType(), QString::fromLatin1(wsdl::ServiceNamespace),
                          QString::fromLatin1(wsdl::Encoding));
    // The operation's name replaces %operationName%, so averbaCTe gives urn:ATMWebSvr#averbaCTe.
    inv.RegisterDefaultSOAPAction(ATMWebSvrPortType(), QString::fromLatin1(wsdl::ServiceNamespace) +
                                                           QStringLiteral("#%operationName%"));
}

void Finalize()
{
    // With a count of 2, the first Finalize leaves 1 and returns; the second reaches 0 and goes
    // on.
    if (initCount == 0 || --initCount > 0)
        return;
    InvRegistry().UnRegisterInterface(ATMWebSvrPortType());
}

} // namespace U_AverbacaoSeguroATM
