/*
 * Publishes a large SOAP interface to the invocation registry so that its methods can be called by
 * name. ICargas supplies the description, and Initialize adds what is needed to address a call:
 * namespace, encoding, action template and message style. Finalize removes the interface once the
 * last user is done. The two share initCount, which makes nested loads harmless as long as each
 * Initialize is paired with one Finalize. The count has no lock, so callers must not run these two
 * functions at the same time.
 */
#include "services/WSCargas.h"

#include "platform/soap/InvRegistry.h"

namespace WSCargas {

// Values of the service's WSDL document. Marked entries are still to be taken from it.
namespace wsdl {
// Pending: the service namespace (the toolkit's placeholder target namespace for a .NET service).
constexpr char ServiceNamespace[] = "http://tempuri.org/";
// Plain char arrays keep these values compile-time constants; they are ASCII, so fromLatin1
// converts them to QString without loss.
constexpr char Encoding[] = "utf-8";
// Pending: the data types, whose classes, fields and enumeration values are to be generated
// from the WSDL with wsdl2unit.
} // namespace wsdl

// Returns the same object on every call, so the reference stays valid until static objects are
// destroyed at exit. Finalize has to run before that point, because it passes this object to the
// registry.
const TIntfMetaData& ICargas()
{
    // Each method is given by name only, with no parameter or result types. The names also feed
    // the SOAP action, so an entry must keep its exact spelling, even where it looks unusual, as
    // in InformarSinitroAvariaCarga: changing a letter changes the action that is sent. Take care
    // with close neighbours too. BuscarCargasPorTransportador, BuscarCargasPorTransportadorV2 and
    // BuscarCargaPorTransportador are three different operations.
    static const TIntfMetaData intf(
        QStringLiteral("ICargas"), QUuid(QStringLiteral("{84AE44A1-D31A-3469-0250-07F89224BC94}")),
        QStringLiteral("WSCargas"),
        MethodsNamed({QStringLiteral("GerarEncaixeRetira"),
                      QStringLiteral("AtualizarPLPeObejtoPostalCorreios"),
                      QStringLiteral("RecebimentoBooking"),
                      QStringLiteral("SolicitarPreCalculoCarga"),
                      QStringLiteral("InformarRotaCarga"),
                      QStringLiteral("IntegrarValePedagioCarga"),
                      QStringLiteral("InformarDadosTransporteCarga"),
                      QStringLiteral("InformarEmbarqueContainer"),
                      QStringLiteral("GerarCarregamento"),
                      QStringLiteral("AjustarDatasPedido"),
                      QStringLiteral("CallbackIntegracaoBooking"),
                      QStringLiteral("SalvarDocumentoTransporte"),
                      QStringLiteral("AdicionarCargaCompleta"),
                      QStringLiteral("EnviarCancelamentoCarga"),
                      QStringLiteral("EnviarCargaDocumentos"),
                      QStringLiteral("ConfirmarFrete"),
                      QStringLiteral("InformarSeparacaoMercadoria"),
                      QStringLiteral("SalvarNavioViagemDirecao"),
                      QStringLiteral("AlterarQuantidadeContainerBooking"),
                      QStringLiteral("BuscarCargasPorTransportador"),
                      QStringLiteral("BuscarCargasPorTransportadorV2"),
                      QStringLiteral("ConfirmarIntegracaoCargaTransportador"),
                      QStringLiteral("EncerrarCarga"),
                      QStringLiteral("BuscaTiposDeOperacao"),
                      QStringLiteral("BuscarModelosVeiculares"),
                      QStringLiteral("BuscarTiposDeCargaEmbarcador"),
                      QStringLiteral("ConsultarCargaAtivaPorNumero"),
                      QStringLiteral("AtualizarPedido"),
                      QStringLiteral("AdicionarCarga"),
                      QStringLiteral("AdicionarAgrupamentoDeCargas"),
                      QStringLiteral("AgruparCargas"),
                      QStringLiteral("AtualizarCarga"),
                      QStringLiteral("AtualizarValorFrete"),
                      QStringLiteral("AtualizarStatusPreCarga"),
                      QStringLiteral("AtualizarRolagemCarga"),
                      QStringLiteral("BuscarCarga"),
                      QStringLiteral("BuscarCargasAgrupadasAguardandoIntegracao"),
                      QStringLiteral("ConfirmarIntegracaoCargasAgrupadas"),
                      QStringLiteral("BuscarSituacaoCarga"),
                      QStringLiteral("BuscarDocumentacao"),
                      QStringLiteral("BuscarDocumentacoesPendentesIntegracao"),
                      QStringLiteral("BuscarCargasPendentesIntegracao"),
                      QStringLiteral("BuscarCargasRedespachoPendenteIntegracao"),
                      QStringLiteral("AdicionarPedido"),
                      QStringLiteral("TransferirPedidoEntreCargas"),
                      QStringLiteral("RemoverPedido"),
                      QStringLiteral("ConfirmarIntegracaoCarga"),
                      QStringLiteral("FecharCarga"),
                      QStringLiteral("AverbarCarga"),
                      QStringLiteral("BloquearCancelamentoCarga"),
                      QStringLiteral("InformarSinitroAvariaCarga"),
                      QStringLiteral("BuscarCargasAguardandoConfirmacaoCancelamento"),
                      QStringLiteral("ConfirmarRecebimentoCancelamentoCarga"),
                      QStringLiteral("SolicitarCancelamentoDaCarga"),
                      QStringLiteral("SolicitarCancelamentoDosDocumentosDaCarga"),
                      QStringLiteral("SolicitarCancelamentoDoPedido"),
                      QStringLiteral("ConsultarDetalhesCancelamentoDaCarga"),
                      QStringLiteral("ConsultarDetalhesCancelamentoDocumentosDaCarga"),
                      QStringLiteral("ConsultarRateioFreteProdutos"),
                      QStringLiteral("BuscarCargaPorCodigosIntegracao"),
                      QStringLiteral("BuscarResumoCargaPorCodigosIntegracao"),
                      QStringLiteral("BuscarCarregamentoEmMontagemPendenteIntegracao"),
                      QStringLiteral("BuscarCarregamentosPendentesIntegracao"),
                      QStringLiteral("BuscarPreCarga"),
                      QStringLiteral("ConfirmarIntegracaoCarregamento"),
                      QStringLiteral("ConfirmarIntegracaoCarregamentoEmMontagem"),
                      QStringLiteral("VincularCargas"),
                      QStringLiteral("BloquearCargaFilaCarregamento"),
                      QStringLiteral("LiberarCargaFilaCarregamento"),
                      QStringLiteral("LiberarEmissaoSemNFe"),
                      QStringLiteral("SolicitarEnvioEmailDocumentosDaCarga"),
                      QStringLiteral("ConfirmarImpressaoCarga"),
                      QStringLiteral("ConfirmarIntegracaoCargaComCanhotosDigitalizados"),
                      QStringLiteral("AlterarNumeroCarga"),
                      QStringLiteral("RemoverOutrosNumerosCarga"),
                      QStringLiteral("ConsultarCargaPedido"),
                      QStringLiteral("InformarInicioViagemCarga"),
                      QStringLiteral("BuscarCargasCanceladasPorTransportador"),
                      QStringLiteral("ConfirmarIntegracaoCancelamentoTransportador"),
                      QStringLiteral("BuscarDiarioBordo"),
                      QStringLiteral("AlterarPedido"),
                      QStringLiteral("AtualizarModeloVeicularCarga"),
                      QStringLiteral("BuscarReciboValePedagio"),
                      QStringLiteral("BuscarListaReciboValePedagio"),
                      QStringLiteral("BuscarDocumentoCIOT"),
                      QStringLiteral("ConsultarAlteracoesPedidosFinalizadas"),
                      QStringLiteral("BuscarCargasComCanhotosDigitalizados"),
                      QStringLiteral("CriarFaixaTemperatura"),
                      QStringLiteral("AtualizarFaixaTemperatura"),
                      QStringLiteral("BuscarEDINotfisCargas"),
                      QStringLiteral("BuscarAgrupamentoCarga"),
                      QStringLiteral("ConfirmarConsultaAlteracoesPedidosFinalizadas"),
                      QStringLiteral("BuscarCargaPedidoDestinado"),
                      QStringLiteral("BuscarDetalhesValePedagio"),
                      QStringLiteral("ConfirmarIntegracaoCargaPedidoDestinado"),
                      QStringLiteral("DisponibilizarCargaPedidosDestinadoParaSeparacao"),
                      QStringLiteral("BuscarCargaPorTransportador"),
                      QStringLiteral("SalvarProduto"),
                      QStringLiteral("IniciarViagem"),
                      QStringLiteral("FinalizarViagem"),
                      QStringLiteral("AtualizarPrevisaoEntrega")}));
    return intf;
}

namespace {
// Starts at zero as a constant, before any code runs, so Initialize can be called during the
// start-up of other static objects.
int initCount = 0;
}

// Makes the interface known to the registry on the first call and only counts on later ones. Two
// calls followed by one Finalize leave the count at 1 and the interface registered.
void Initialize()
{
    // The post-increment tests the old value: the first call sees 0 and goes on with the count at
    // 1, while a second sees 1, leaves 2 and returns.
    if (initCount++ > 0)
        return;
    TInvokableClassRegistry& inv = InvRegistry();
    // Comes before the two calls below, which add details to the interface registered here.
    inv.RegisterInterface(ICargas(), QString::fromLatin1(wsdl::ServiceNamespace),
                          QString::fromLatin1(wsdl::Encoding));
    inv.RegisterDefaultSOAPAction(ICargas(), QString::fromLatin1(wsdl::ServiceNamespace) +
                                                 QStringLiteral("ICargas/%operationName%"));
    // Selects document-style messages instead of the RPC style; without it, requests would be laid
    // out differently from what a document-style service expects.
    inv.RegisterInvokeOptions(ICargas(), ioDocument);
}

// Undoes one Initialize. A call with nothing outstanding has no effect, so it can also follow an
// Initialize that was never reached.
void Finalize()
{
    // The pre-decrement tests the new value: from 2 it gives 1 and returns, from 1 it gives 0 and
    // falls through to unregister. At 0 the first test returns and the decrement is skipped.
    if (initCount == 0 || --initCount > 0)
        return;
    // Reached with the count at 0, so a later Initialize registers the interface afresh.
    InvRegistry().UnRegisterInterface(ICargas());
}

} // namespace WSCargas
