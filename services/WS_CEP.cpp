/*
 * Describes a postal code lookup service to the SOAP toolkit: an address record, an array of such
 * records, and an interface whose two own methods return that array. The interface extends the
 * common data provider methods, so its metadata is assembled in steps. Initialize enters the
 * interface in one registry and the two data types in another, under different namespaces.
 * Finalize takes all three out again once its calls have balanced those of Initialize.
 */
#include "services/WS_CEP.h"

#include "platform/soap/InvRegistry.h"
#include "platform/soap/RemClassRegistry.h"
#include "services/DataProviderMethods.h"

namespace WS_CEP {

// Values of the service's WSDL document.
namespace wsdl {
constexpr char ServiceNamespace[] = "urn:U_SDM-ISDMCep";
constexpr char TypesNamespace[] = "urn:ActionWebService";
constexpr char Encoding[] = "UTF-8";
} // namespace wsdl

namespace typeinfo {
// The nested namespace lets this function share its name with the CepStructArray list alias. The
// element class is given as the address of its ClassInfo function, not as the result of calling
// it.
const TTypeInfo& CepStructArray()
{
    static const TTypeInfo info =
        TTypeInfo::Array(QStringLiteral("CepStructArray"), &CepStruct::ClassInfo);
    return info;
}
} // namespace typeinfo

SOAP_DEFINE_CLASS(CepStruct, TRemotable, SOAP_FIELD(cod_munic, 0).Wide(), SOAP_FIELD(cep, 0).Wide(),
                  SOAP_FIELD(endereco, 0).Wide(), SOAP_FIELD(uf, 0).Wide(),
                  SOAP_FIELD(nome_munic, 0).Wide(), SOAP_FIELD(bairro, 0).Wide())

const TIntfMetaData& ISDMCep()
{
    // The lambda runs once, while the static is initialized, and allows the method list to be
    // built up before the metadata object is created from it.
    static const TIntfMetaData intf = [] {
        const TParamType text = TParamType::Scalar(TPropKind::WideText);
        const TParamType addresses = TParamType::Type(typeinfo::CepStructArray());
        // The inherited methods come first and this service's own are appended, as in an interface
        // that extends a base.
        QList<TIntfMethEntry> methods = services::DataProviderMethods();
        methods.append({QStringLiteral("ConsultaCep"),
                        {{QStringLiteral("pHashAut"), text},
                         {QStringLiteral("cep"), text},
                         {QStringLiteral("pInfo"), text}},
                        addresses});
        // Every argument is wide text except limit, which is an integer. The result is the same
        // address array that ConsultaCep returns.
        methods.append({QStringLiteral("ConsultaEndereco"),
                        {{QStringLiteral("pHashAut"), text},
                         {QStringLiteral("endereco"), text},
                         {QStringLiteral("bairro"), text},
                         {QStringLiteral("nome_munic"), text},
                         {QStringLiteral("uf"), text},
                         {QStringLiteral("limit"), TParamType::Scalar(TPropKind::Integer)},
                         {QStringLiteral("pInfo"), text}},
                        addresses});
        return TIntfMetaData(QStringLiteral("ISDMCep"),
                             QUuid(QStringLiteral("{FBC15975-7967-BAC4-3087-4AD43087F34B}")),
                             QStringLiteral("WS_CEP"), methods);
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
    inv.RegisterInterface(ISDMCep(), ns, QString::fromLatin1(wsdl::Encoding));
    // The operation name follows a hash sign, so ConsultaCep is sent with the action
    // urn:U_SDM-ISDMCep#ConsultaCep.
    inv.RegisterDefaultSOAPAction(ISDMCep(), ns + QStringLiteral("#%operationName%"));

    // The data types belong to a different namespace from the interface; using ns for them would
    // give the record and array the wrong qualified names.
    const QString types = QString::fromLatin1(wsdl::TypesNamespace);
    TRemotableClassRegistry& reg = RemClassRegistry();
    reg.RegisterXSInfo(typeinfo::CepStructArray(), types, QStringLiteral("CepStructArray"));
    reg.RegisterXSClass(CepStruct::ClassInfo(), types, QStringLiteral("CepStruct"));
}

void Finalize()
{
    // Returns without touching the registries when nothing is registered or when another
    // Initialize is still open.
    if (initCount == 0 || --initCount > 0)
        return;
    InvRegistry().UnRegisterInterface(ISDMCep());
    RemClassRegistry().UnRegisterXSClass(CepStruct::ClassInfo());
    RemClassRegistry().UnRegisterXSInfo(typeinfo::CepStructArray());
}

} // namespace WS_CEP
