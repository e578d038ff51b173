#include "services/WSMDFe.h"

#include "platform/soap/InvRegistry.h"

namespace WSMDFe {

// Values of the service's WSDL document. Marked entries are still to be taken from it.
namespace wsdl {
// Pending: the service namespace (the toolkit's placeholder target namespace for a .NET service).
constexpr char ServiceNamespace[] = "http://tempuri.org/";
constexpr char Encoding[] = "utf-8";
// Pending: the data types, whose classes, fields and enumeration values are to be generated
// from the WSDL with wsdl2unit.
} // namespace wsdl

const TIntfMetaData& IMDFe()
{
    static const TIntfMetaData intf(
        QStringLiteral("IMDFe"), QUuid(QStringLiteral("{5C66A51F-2581-396D-29FE-2EF0CA825275}")),
        QStringLiteral("WSMDFe"),
        MethodsNamed(
            {QStringLiteral("BuscarMDFes"), QStringLiteral("BuscarMDFesPorCarga"),
             QStringLiteral("BuscarMDFesPorPeriodo"), QStringLiteral("BuscarMDFePorProtocolo"),
             QStringLiteral("SolicitarEncerramentoMDFePorChaveCTe"),
             QStringLiteral("EnviarArquivoXMLMDFe"),
             QStringLiteral("ConsultaStatusMDFePorChaveCTe"),
             QStringLiteral("SolicitarEmissaoMDFe"), QStringLiteral("BuscarMDFesPorMDFeManual"),
             QStringLiteral("EnviarMDFeAquaviario"),
             QStringLiteral("AtualizarSituacaoMDFeAquaviario")}));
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
    inv.RegisterInterface(IMDFe(), QString::fromLatin1(wsdl::ServiceNamespace),
                          QString::fromLatin1(wsdl::Encoding));
    inv.RegisterDefaultSOAPAction(IMDFe(), QString::fromLatin1(wsdl::ServiceNamespace) +
                                               QStringLiteral("IMDFe/%operationName%"));
    inv.RegisterInvokeOptions(IMDFe(), ioDocument);
}

void Finalize()
{
    if (initCount == 0 || --initCount > 0)
        return;
    InvRegistry().UnRegisterInterface(IMDFe());
}

} // namespace WSMDFe
