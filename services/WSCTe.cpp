/*
 * Builds the run-time description of a SOAP interface from a list of method names and keeps it
 * registered while at least one Initialize is outstanding. The first Initialize passes the
 * description to the registry with its namespace, encoding, action template and document style.
 * The Finalize that empties the count takes it out again. The description is a single static
 * object, so registering and unregistering refer to the same one.
 */
#include "services/WSCTe.h"

#include "platform/soap/InvRegistry.h"

namespace WSCTe {

// Values of the service's WSDL document. Marked entries are still to be taken from it.
namespace wsdl {
// Pending: the service namespace (the toolkit's placeholder target namespace for a .NET service).
constexpr char ServiceNamespace[] = "http://tempuri.org/";
constexpr char Encoding[] = "utf-8";
// Pending: the data types, whose classes, fields and enumeration values are to be generated
// from the WSDL with wsdl2unit.
} // namespace wsdl

const TIntfMetaData& ICTe()
{
    // Built on the first call only, so the long name list is not assembled again on later calls.
    // Some names differ by one letter, such as IntegrarDadosCTesAnteriores and
    // IntegrarDadosCTeAnteriores, and are separate operations.
    static const TIntfMetaData intf(
        QStringLiteral("ICTe"), QUuid(QStringLiteral("{34419398-8DEB-8BCA-3692-08ABF2F5E622}")),
        QStringLiteral("WSCTe"),
        MethodsNamed({QStringLiteral("BuscarAverbacaoCTes"),
                      QStringLiteral("BuscarCTes"),
                      QStringLiteral("BuscarCTesTk"),
                      QStringLiteral("BuscarCTesPorCarga"),
                      QStringLiteral("BuscarCTesPorOcorrencia"),
                      QStringLiteral("BuscarCTesPorBoleto"),
                      QStringLiteral("BuscarCTesPorPeriodo"),
                      QStringLiteral("BuscarCTesPorPeriodoTk"),
                      QStringLiteral("BuscarCTesComplementaresAguardandoIntegracao"),
                      QStringLiteral("ConfirmarIntegracaoCTeComplementar"),
                      QStringLiteral("GerarCCe"),
                      QStringLiteral("EnviarCCe"),
                      QStringLiteral("ConfirmarRecebimentoCancelamentoCTeComplementar"),
                      QStringLiteral("BuscarCTePorProtocolo"),
                      QStringLiteral("InformarPrevisaoPagamentoCTe"),
                      QStringLiteral("ConfirmarPagamentoCTe"),
                      QStringLiteral("BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta"),
                      QStringLiteral("BuscarTitulosPorPeriodo"),
                      QStringLiteral("BuscarCTeCanceladoPorProtocolo"),
                      QStringLiteral("ConfirmarConsultaCTeCancelado"),
                      QStringLiteral("BuscarOutrosDocsPorPeriodo"),
                      QStringLiteral("BuscarFaturaCTes"),
                      QStringLiteral("QuitarTituloCTe"),
                      QStringLiteral("BuscarFaturasCTePorProtocolo"),
                      QStringLiteral("BuscarNotaFiscal"),
                      QStringLiteral("BuscarCTesFaturadosPendenteDeIntegracao"),
                      QStringLiteral("ConfirmarIntegracaoCTeFaturado"),
                      QStringLiteral("VerificarSituacaoCTe"),
                      QStringLiteral("EnviarArquivoXMLCTe"),
                      QStringLiteral("AnularCTe"),
                      QStringLiteral("IntegrarDadosCTesAnteriores"),
                      QStringLiteral("IntegrarCTesAnteriores"),
                      QStringLiteral("ReemitirCTesRejeitados"),
                      QStringLiteral("RetornarIntegracaoPagamento"),
                      QStringLiteral("BuscarCTePorChave"),
                      QStringLiteral("EnviarCTeAnterior"),
                      QStringLiteral("EnviarDadosAverbacao"),
                      QStringLiteral("BuscarDadosAverbacao"),
                      QStringLiteral("SalvarDadosDoMercante"),
                      QStringLiteral("IntegrarDadosCTeAnteriores"),
                      QStringLiteral("RealizarAnulacaoGerencial"),
                      QStringLiteral("EnviarCTe")}));
    return intf;
}

namespace {
// Number of Initialize calls not yet matched by a Finalize; it never goes below zero. The unnamed
// namespace keeps it apart from the counters of the same name in the other units.
int initCount = 0;
}

void Initialize()
{
    // The count rises even when the call returns here, so a repeated Initialize still needs its
    // own Finalize.
    if (initCount++ > 0)
        return;
    TInvokableClassRegistry& inv = InvRegistry();
    inv.RegisterInterface(ICTe(), QString::fromLatin1(wsdl::ServiceNamespace),
                          QString::fromLatin1(wsdl::Encoding));
    inv.RegisterDefaultSOAPAction(ICTe(), QString::fromLatin1(wsdl::ServiceNamespace) +
                                              QStringLiteral("ICTe/%operationName%"));
    inv.RegisterInvokeOptions(ICTe(), ioDocument);
}

void Finalize()
{
    // The left test must run first: at zero it returns before the decrement. A count of -1 would
    // let the next Initialize register but leave the count at 0, and its Finalize would then
    // return without unregistering.
    if (initCount == 0 || --initCount > 0)
        return;
    InvRegistry().UnRegisterInterface(ICTe());
}

} // namespace WSCTe
