/*
 * Registers a SOAP interface for querying NF-e documents, along with the record and array types
 * that go with it. The interface consists of the common data provider methods plus two of its own.
 * Operations and data types live in separate namespaces, and they go to separate registries.
 * Initialize and Finalize are counted, so registration lasts from the first open Initialize to its
 * last matching Finalize.
 */
#include "services/WS_MDE.h"

#include "platform/soap/InvRegistry.h"
#include "platform/soap/RemClassRegistry.h"
#include "services/DataProviderMethods.h"

namespace WS_MDE {

// Values of the service's WSDL document.
namespace wsdl {
// Pending: the parameters of XmlArmazenado and ConsultaNotasDestinadas.
constexpr char ServiceNamespace[] = "urn:U_SDM-ISDM";
constexpr char TypesNamespace[] = "urn:U_SDM";
constexpr char Encoding[] = "UTF-8";
} // namespace wsdl

namespace typeinfo {
// Describes the list by its element class. The same static object is used to register and to
// unregister the array type, so both calls refer to one entry.
const TTypeInfo& NFeStructArray()
{
    static const TTypeInfo info =
        TTypeInfo::Array(QStringLiteral("NFeStructArray"), &NFeStruct::ClassInfo);
    return info;
}
} // namespace typeinfo

// Text fields are marked Wide; the three qint32 fields nnf, codnf and eventos are not. A field
// added to the class in the header also needs an entry here.
SOAP_DEFINE_CLASS(NFeStruct, TRemotable, SOAP_FIELD(chave, 0).Wide(),
                  SOAP_FIELD(situacao, 0).Wide(), SOAP_FIELD(serie, 0).Wide(),
                  SOAP_FIELD(dtautorizacao, 0).Wide(), SOAP_FIELD(dtemissao, 0).Wide(),
                  SOAP_FIELD(dtcancelamento, 0).Wide(), SOAP_FIELD(docdestinatario, 0).Wide(),
                  SOAP_FIELD(nomedestinatario, 0).Wide(), SOAP_FIELD(cnpj, 0).Wide(),
                  SOAP_FIELD(nnf, 0), SOAP_FIELD(codnf, 0), SOAP_FIELD(xmldestinatario, 0).Wide(),
                  SOAP_FIELD(eventos, 0), SOAP_FIELD(email, 0).Wide())

const TIntfMetaData& ISDM()
{
    static const TIntfMetaData intf = [] {
        QList<TIntfMethEntry> methods = services::DataProviderMethods();
        // These two are described by name only, while the data provider methods are taken over as
        // their helper returns them.
        methods.append(MethodsNamed(
            {QStringLiteral("XmlArmazenado"), QStringLiteral("ConsultaNotasDestinadas")}));
        return TIntfMetaData(QStringLiteral("ISDM"),
                             QUuid(QStringLiteral("{6607CE3B-B9F4-6F4A-23F9-A2B5F01AC181}")),
                             QStringLiteral("WS_MDE"), methods);
    }();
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
    inv.RegisterInterface(ISDM(), ns, QString::fromLatin1(wsdl::Encoding));
    // For XmlArmazenado the pattern gives urn:U_SDM-ISDM#XmlArmazenado.
    inv.RegisterDefaultSOAPAction(ISDM(), ns + QStringLiteral("#%operationName%"));

    // Types use urn:U_SDM, without the interface suffix that the operations' namespace carries.
    const QString types = QString::fromLatin1(wsdl::TypesNamespace);
    TRemotableClassRegistry& reg = RemClassRegistry();
    reg.RegisterXSInfo(typeinfo::NFeStructArray(), types, QStringLiteral("NFeStructArray"));
    reg.RegisterXSClass(NFeStruct::ClassInfo(), types, QStringLiteral("NFeStruct"));
}

void Finalize()
{
    // The order of the conditions matters: the decrement is reached only with a count above 0, so
    // extra calls change nothing.
    if (initCount == 0 || --initCount > 0)
        return;
    InvRegistry().UnRegisterInterface(ISDM());
    RemClassRegistry().UnRegisterXSClass(NFeStruct::ClassInfo());
    RemClassRegistry().UnRegisterXSInfo(typeinfo::NFeStructArray());
}

} // namespace WS_MDE
