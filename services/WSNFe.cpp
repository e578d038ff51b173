/*
 * Publishes the method names of one SOAP interface to the toolkit's invokable registry, with the
 * namespace, encoding, action pattern and document style that calls to it use. INFe supplies a
 * single metadata object that registration and unregistration both pass as the key. A counter lets
 * several users call Initialize: the registry is touched only when the count leaves zero and when
 * it returns there. Initialize has to run before the interface is looked up in the registry.
 */
#include "services/WSNFe.h"

#include "platform/soap/InvRegistry.h"

namespace WSNFe {

// Values of the service's WSDL document. Marked entries are still to be taken from it.
namespace wsdl {
// Pending: the service namespace (the toolkit's placeholder target namespace for a .NET service).
constexpr char ServiceNamespace[] = "http://tempuri.org/";
constexpr char Encoding[] = "utf-8";
// Pending: the data types, whose classes, fields and enumeration values are to be generated
// from the WSDL with wsdl2unit.
} // namespace wsdl

const TIntfMetaData& INFe()
{
    // MethodsNamed receives names only, so no parameter or result types are described here. The
    // object is static because callers keep a reference to it, and the list is built just once.
    static const TIntfMetaData intf(
        QStringLiteral("INFe"), QUuid(QStringLiteral("{962A44B6-80C1-3A54-84D7-09A893F36BCC}")),
        QStringLiteral("WSNFe"),
        MethodsNamed(
            {QStringLiteral("BuscarNotasFiscaisVinculadas"),
             QStringLiteral("EnviarStreamImagemCanhoto"),
             QStringLiteral("EnviarImagemCanhotoLeituraOCR"),
             QStringLiteral("EnviarImagemCanhoto"),
             QStringLiteral("BuscarCargasAguardandoNotasFiscais"),
             QStringLiteral("ConfirmarRecebimentoCargaAguardandoNotasFiscais"),
             QStringLiteral("EnviarArquivoXMLNFe"),
             QStringLiteral("IntegrarNotasFiscais"),
             QStringLiteral("IntegrarNotasFiscaisComAverbacaoeValePedagio"),
             QStringLiteral("IntegrarNotaFiscal"),
             QStringLiteral("InformarCancelamentoNotaFiscal"),
             QStringLiteral("IntegrarNotaFiscalPorPedido"),
             QStringLiteral("SolicitarNotasFiscais"),
             QStringLiteral("BuscarCanhotosAvulsos"),
             QStringLiteral("BuscarNotasFiscaisComRecebimentoConfirmadoNoDestinatario"),
             QStringLiteral("ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario"),
             QStringLiteral("ExcluirNotaFiscalPorChave"),
             QStringLiteral("ExcluirNotaFiscal"),
             QStringLiteral("RemoverNotaFiscal"),
             QStringLiteral("InformarNotasFiscaisPorNumeroControle"),
             QStringLiteral("InformarDadosContabeisNotaFiscal"),
             QStringLiteral("IntegrarDadosNotasFiscais"),
             QStringLiteral("EnviarStreamImagemOcorrencia"),
             QStringLiteral("EnviarDigitalizacaoCanhoto"),
             QStringLiteral("EnviarImagemOcorrencia"),
             QStringLiteral("BuscarCanhotosNotasFiscaisDigitalizados"),
             QStringLiteral("ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais"),
             QStringLiteral("BuscarCanhoto"),
             QStringLiteral("BuscarCanhotoPorChaveNFe"),
             QStringLiteral("SolicitarCancelamentoDoPedido"),
             QStringLiteral("EnvioNFeColeta"),
             QStringLiteral("BuscarNotasPorNumeroCarga"),
             QStringLiteral("EnviarXMLNotaFiscal"),
             QStringLiteral("VincularNotaFiscal")}));
    return intf;
}

namespace {
// Open Initialize calls. It lives in an unnamed namespace, so the counters of the other service
// units, which have the same name, stay separate.
int initCount = 0;
}

void Initialize()
{
    // Repeated calls only raise the count, which keeps the interface from being registered twice.
    if (initCount++ > 0)
        return;
    TInvokableClassRegistry& inv = InvRegistry();
    inv.RegisterInterface(INFe(), QString::fromLatin1(wsdl::ServiceNamespace),
                          QString::fromLatin1(wsdl::Encoding));
    inv.RegisterDefaultSOAPAction(INFe(), QString::fromLatin1(wsdl::ServiceNamespace) +
                                              QStringLiteral("INFe/%operationName%"));
    inv.RegisterInvokeOptions(INFe(), ioDocument);
}

void Finalize()
{
    // At 0 the first condition returns before the decrement, so an unmatched call cannot make the
    // count negative. At 2 the count drops to 1 and the interface stays registered for the
    // remaining user.
    if (initCount == 0 || --initCount > 0)
        return;
    InvRegistry().UnRegisterInterface(INFe());
}

} // namespace WSNFe
