/*
 * Describes one web service to the SOAP toolkit as a SOAP interface and two HTTP interfaces,
 * together with two result classes, and enters them in the toolkit's shared registries. Each
 * interface function builds its metadata on first use and returns the same object afterwards, so
 * registering and unregistering refer to the same thing. Initialize and Finalize share a counter:
 * the Initialize that finds it at zero registers, and the Finalize that brings it back to zero
 * unregisters. Every Initialize therefore needs one matching Finalize.
 */
#include "services/WSIntegracaoRavex.h"

#include "platform/soap/InvRegistry.h"
#include "platform/soap/RemClassRegistry.h"

namespace WSIntegracaoRavex {

// Values of the service's WSDL document. All its types live in the service namespace.
namespace wsdl {
// Pending: the service namespace; the other 33 classes, 16 array and enumeration types and 6
// array item names, to be generated from the WSDL with wsdl2unit.
constexpr char ServiceNamespace[] = "urn:wsdl-pending:WSIntegracaoRavex";
constexpr char Encoding[] = "utf-8";
} // namespace wsdl

// Both classes describe schema with the same options. These field lists are kept by hand beside
// the class declarations in the header, so a field renamed or added there has to be changed here
// as well.
SOAP_DEFINE_CLASS(ReturnDataset2, TRemotable, SOAP_FIELD(schema, ioRef).Xml())
SOAP_DEFINE_CLASS(ReturnDataset, TRemotable, SOAP_FIELD(schema, ioRef).Xml())

const TIntfMetaData& SiviraFullWebServiceSoap()
{
    // Function-local static: built once, on the first call, and alive until the program exits,
    // which is what makes returning a reference valid. The method names are plain text, so the
    // compiler does not notice a misspelled one.
    static const TIntfMetaData intf(QStringLiteral("SiviraFullWebServiceSoap"),
                                    QUuid(QStringLiteral("{E24CA0A5-92F0-51BF-1AA6-0E95E3A55D99}")),
                                    QStringLiteral("WSIntegracaoRavex"),
                                    MethodsNamed({QStringLiteral("sgrImportarProgramacao"),
                                                  QStringLiteral("sgrAdicionarProgramacao"),
                                                  QStringLiteral("sgrCancelaProgramacao"),
                                                  QStringLiteral("sgrEditarProgramacao"),
                                                  QStringLiteral("sgrRetornaReservasCliente"),
                                                  QStringLiteral("Autenticar"),
                                                  QStringLiteral("ImportarViagem"),
                                                  QStringLiteral("ImportarVendedor"),
                                                  QStringLiteral("ImportarGerente"),
                                                  QStringLiteral("ImportarSupervisor"),
                                                  QStringLiteral("ImportarPromotor"),
                                                  QStringLiteral("ImportarMotorista"),
                                                  QStringLiteral("GravarLog"),
                                                  QStringLiteral("ImportarCliente"),
                                                  QStringLiteral("ImportarTransportadora"),
                                                  QStringLiteral("ImportarProduto"),
                                                  QStringLiteral("RetornarViagemDevolucao"),
                                                  QStringLiteral("CancelarViagem"),
                                                  QStringLiteral("ConsultaIndicadores"),
                                                  QStringLiteral("ImportarRoteiroViagem"),
                                                  QStringLiteral("RetornarAnomalias"),
                                                  QStringLiteral("RetornarNFsEntregues"),
                                                  QStringLiteral("RetornarStatusVeiculo"),
                                                  QStringLiteral("ConsultarPlacaDisponivel"),
                                                  QStringLiteral("ImportarViagemFaturada"),
                                                  QStringLiteral("ImportarViagemPlanejada"),
                                                  QStringLiteral("CancelarViagemPlanejada")}));
    return intf;
}

// The two HTTP bindings offer the same methods.
static QList<TIntfMethEntry> httpMethods()
{
    // A subset of the SOAP interface: 11 of its 27 methods. Of the sgr group only the cancel and
    // the reservation query are here, and none of the Importar methods.
    return MethodsNamed(
        {QStringLiteral("sgrCancelaProgramacao"), QStringLiteral("sgrRetornaReservasCliente"),
         QStringLiteral("Autenticar"), QStringLiteral("GravarLog"),
         QStringLiteral("RetornarViagemDevolucao"), QStringLiteral("CancelarViagem"),
         QStringLiteral("RetornarAnomalias"), QStringLiteral("RetornarNFsEntregues"),
         QStringLiteral("RetornarStatusVeiculo"), QStringLiteral("ConsultarPlacaDisponivel"),
         QStringLiteral("CancelarViagemPlanejada")});
}

// Differs from the HTTP POST interface only in its name and GUID; the method list comes from the
// same helper, so the two cannot drift apart.
const TIntfMetaData& SiviraFullWebServiceHttpGet()
{
    static const TIntfMetaData intf(QStringLiteral("SiviraFullWebServiceHttpGet"),
                                    QUuid(QStringLiteral("{B967EE7D-5068-8102-A688-E873E4CF59D9}")),
                                    QStringLiteral("WSIntegracaoRavex"), httpMethods());
    return intf;
}

const TIntfMetaData& SiviraFullWebServiceHttpPost()
{
    static const TIntfMetaData intf(QStringLiteral("SiviraFullWebServiceHttpPost"),
                                    QUuid(QStringLiteral("{6C49A10C-1583-6431-6EDC-3E776CC236E0}")),
                                    QStringLiteral("WSIntegracaoRavex"), httpMethods());
    return intf;
}

namespace {
// Number of Initialize calls not yet balanced by Finalize. It is a plain int without a lock, so
// the calls must not overlap between threads.
int initCount = 0;
}

void Initialize()
{
    // The test uses the old value and the increment happens either way. With two callers the first
    // sees 0 and registers, the second sees 1 and returns, and the count ends at 2.
    if (initCount++ > 0)
        return;
    TInvokableClassRegistry& inv = InvRegistry();
    const QString ns = QString::fromLatin1(wsdl::ServiceNamespace);
    const QString encoding = QString::fromLatin1(wsdl::Encoding);
    inv.RegisterInterface(SiviraFullWebServiceSoap(), ns, encoding);
    // The action is the namespace directly followed by the operation name. No separator is
    // inserted here, so one can only come from the end of the namespace constant.
    inv.RegisterDefaultSOAPAction(SiviraFullWebServiceSoap(),
                                  ns + QStringLiteral("%operationName%"));
    // Document style is set for the SOAP interface alone; the two HTTP interfaces get neither this
    // option nor a default action.
    inv.RegisterInvokeOptions(SiviraFullWebServiceSoap(), ioDocument);
    inv.RegisterInterface(SiviraFullWebServiceHttpGet(), ns, encoding);
    inv.RegisterInterface(SiviraFullWebServiceHttpPost(), ns, encoding);

    TRemotableClassRegistry& reg = RemClassRegistry();
    // The last argument is the external name: this class appears in XML as ReturnDataset, the name
    // the other class also has. The C++ names must differ, so the 2 exists only on this side.
    reg.RegisterXSClass(ReturnDataset2::ClassInfo(), ns, QStringLiteral("ReturnDataset2"),
                        QStringLiteral("ReturnDataset"));
    reg.RegisterXSClass(ReturnDataset::ClassInfo(), ns, QStringLiteral("ReturnDataset"));
}

void Finalize()
{
    // The zero test comes first so that a surplus Finalize leaves the count at 0. Otherwise it
    // would fall to -1, the next Initialize would register and raise it to 0, and the Finalize
    // belonging to that call would find 0 and leave everything registered. From 2, the first
    // Finalize stops at 1 and the second goes on.
    if (initCount == 0 || --initCount > 0)
        return;
    TInvokableClassRegistry& inv = InvRegistry();
    inv.UnRegisterInterface(SiviraFullWebServiceSoap());
    inv.UnRegisterInterface(SiviraFullWebServiceHttpGet());
    inv.UnRegisterInterface(SiviraFullWebServiceHttpPost());
    RemClassRegistry().UnRegisterXSClass(ReturnDataset2::ClassInfo());
    RemClassRegistry().UnRegisterXSClass(ReturnDataset::ClassInfo());
}

} // namespace WSIntegracaoRavex
