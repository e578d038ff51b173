/*
 * Describes a SOAP service to the platform's two registries: the interface with its methods and
 * parameters goes to InvRegistry, the data classes and array types to RemClassRegistry. The class
 * macros and typeinfo functions build the descriptions, ISMP() combines them into method
 * signatures, and registerInterface and registerTypes add XML names and namespaces. Initialize and
 * Finalize are counted, so only the first start registers and only the matching last end
 * unregisters. Names are joined by plain strings throughout, so a spelling must agree between the
 * signature, the property list and the registration.
 */
#include "services/ApisulLog.h"

#include "platform/soap/InvRegistry.h"
#include "platform/soap/RemClassRegistry.h"

namespace ApisulLog {

// Values of the service's WSDL document. The CLR namespaces below are those the service's data
// contracts live in; the URIs are made from them by the data-contract rule.
namespace wsdl {
// Ends in a slash because the SOAP action is made by appending the interface and operation
// directly to it. It names the service itself; the data classes live in the namespaces built by
// Namespace().
constexpr char ServiceNamespace[] = "http://tempuri.org/";
constexpr char Encoding[] = "utf-8";
// Common prefix of the data classes' XML namespaces. The closing slash matters, since Namespace()
// appends the CLR name with no separator of its own.
constexpr char DataContractNamespace[] = "http://schemas.datacontract.org/2004/07/";
// Turns a CLR namespace into the XML namespace of the data contracts in it by plain concatenation:
// Namespace(Modelo) is the prefix above followed directly by the text of Modelo. It takes the bare
// CLR name, so passing it a finished URI would add the prefix twice.
QString Namespace(const char* clrNamespace)
{
    return QString::fromLatin1(DataContractNamespace) + QString::fromLatin1(clrNamespace);
}

// Namespace of SMPModeloIntegracao2 and its base, and also the answer ContractNamespaceOf gives
// for a name its table does not hold.
constexpr char Modelo[] = "ApisulLog.Integracao.Modelo";
// Namespace of the request classes for searching, cancelling and finishing, and of the filter
// class and filter array that one of the searches carries.
constexpr char Chamada[] = "ApisulLog.Integracao.Modelo.Chamada";
// Namespace of the method results, with one exception: the result of InserePreSMP is in
// NegocioRetorno.
constexpr char Retorno[] = "ApisulLog.Integracao.Modelo.Retorno";
// Used for RetornoInserePreSMP2 and its element class, both where the class is registered and
// where the result of InserePreSMP is described.
constexpr char NegocioRetorno[] = "ApisulLog.Negocio.Integracao.Modelo.Retorno";
// Namespace of the bases the results share and of the messages they carry. A result such as
// RetornoInsereSMP2 is therefore in Retorno while the members it inherits are declared by classes
// registered here.
constexpr char ModeloRetorno[] = "ApisulLog.Modelo.Retorno";
// Namespace of the classes whose names begin with PreSMP. Their results are not here: they are in
// Retorno or NegocioRetorno.
constexpr char PreSMP[] = "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP";
// Pending: the CLR namespaces of the twenty classes whose fields the WSDL gives (those below
// follow the namespaces of the requests that carry them), the fields of those classes, and the
// ten further array and enumeration types and seventeen array item names they declare.
constexpr struct
{
    // Lookup key, compared exactly: the C++ name of the type class with its closing 2, not the XML
    // name.
    const char* typeClass;
    // Bare CLR namespace, one of the constants above. Callers still have to pass it through
    // Namespace() to get the XML form.
    const char* clrNamespace;
} ContractClassNamespaces[] = {
    {"BaseModeloIntegracao2", Modelo},
    {"Coordenada2", Modelo},
    {"MotoristaModeloIntegracao2", Modelo},
    {"PreSMPCarregamentoModeloIntegracao2", PreSMP},
    {"PreSMPModeloIntegracao2", PreSMP},
    {"PreSMPMotoristaModeloIntegracao2", PreSMP},
    {"PreSMPPontoCargaModeloIntegracao2", PreSMP},
    {"PreSMPPontoModeloIntegracao2", PreSMP},
    {"PreSMPRastreadorModeloIntegracao2", PreSMP},
    {"PreSMPVeiculoModeloIntegracao2", PreSMP},
    {"RastreadorModeloIntegracao2", Modelo},
    {"ReprogramaSMPModeloIntegracao2", Modelo},
    {"SMPPlanoViagemModeloIntegracao2", Modelo},
    {"SMPPlanoViagemPontoInteresseModeloIntegracao2", Modelo},
    {"SMPPontoCargaModeloIntegracao2", Modelo},
    {"SMPPontoDocumentoSMPModeloIntegracao2", Modelo},
    {"SMPPontoModeloIntegracao2", Modelo},
    {"SMPPontoReprogramacaoModeloIntegracao2", Modelo},
    {"SMPResumidaModeloIntegracao2", Modelo},
    {"TipoCargaModeloIntegracao2", Modelo},
    {"VeiculoModeloIntegracao2", Modelo},
};
// Finds the CLR namespace of a type class by a linear search of the table.
// "PreSMPModeloIntegracao2" gives PreSMP and "Coordenada2" gives Modelo. "PreSMPModeloIntegracao",
// without the 2, matches nothing and gives Modelo, which is why the element classes below are also
// looked up under the name of their type class.
const char* ContractNamespaceOf(const char* typeClass)
{
    // qstrcmp compares the characters; comparing the pointers would not work, since equal literals
    // need not share one address.
    for (const auto& entry : ContractClassNamespaces)
        if (qstrcmp(entry.typeClass, typeClass) == 0)
            return entry.clrNamespace;
    // A missing or misspelt name is not reported: it quietly gets this namespace. A new class that
    // belongs anywhere else needs an entry in the table.
    return Modelo;
}
} // namespace wsdl

namespace typeinfo {
// Describes the array behind the BuscaSMPPlanoViagem property. As with the other functions here,
// the description is a local static: it is built on the first call and lives until the program
// ends, so the property lists can keep its address and Finalize can unregister the same object
// that was registered.
const TTypeInfo& ArrayOfFiltroBuscaSMPPlanoViagem()
{
    // Takes the address of ClassInfo and does not call it here, so naming the item class does not
    // depend on where in the file that class is defined.
    static const TTypeInfo info = TTypeInfo::Array(
        QStringLiteral("ArrayOfFiltroBuscaSMPPlanoViagem"), &FiltroBuscaSMPPlanoViagem2::ClassInfo);
    return info;
}
// Array type of the Motoristas property of SMPModeloIntegracao2. The name given to the array is
// its XML name, without the 2 that the C++ item class has.
const TTypeInfo& ArrayOfMotoristaModeloIntegracao()
{
    static const TTypeInfo info = TTypeInfo::Array(
        QStringLiteral("ArrayOfMotoristaModeloIntegracao"), &MotoristaModeloIntegracao2::ClassInfo);
    return info;
}
// Array type of the Rastreadores property of SMPModeloIntegracao2. The PreSMP tracker class is a
// different item type in another namespace and does not belong in this array.
const TTypeInfo& ArrayOfRastreadorModeloIntegracao()
{
    static const TTypeInfo info =
        TTypeInfo::Array(QStringLiteral("ArrayOfRastreadorModeloIntegracao"),
                         &RastreadorModeloIntegracao2::ClassInfo);
    return info;
}
// Shared by three properties: MensagensErro of RetornoModelo2, and MensagensAviso and
// MensagensSucesso of RetornoMensagemModelo2. They all refer to this one object, so a change here
// affects each of those message lists.
const TTypeInfo& ArrayOfRetornoMensagem()
{
    static const TTypeInfo info =
        TTypeInfo::Array(QStringLiteral("ArrayOfRetornoMensagem"), &RetornoMensagem2::ClassInfo);
    return info;
}
// Array type of the ListaSMPPlanoViagem property, which RetornoBuscaSMPPlanoViagem2 adds to the
// members of its base.
const TTypeInfo& ArrayOfSMPPlanoViagemModeloIntegracao()
{
    static const TTypeInfo info =
        TTypeInfo::Array(QStringLiteral("ArrayOfSMPPlanoViagemModeloIntegracao"),
                         &SMPPlanoViagemModeloIntegracao2::ClassInfo);
    return info;
}
// Used in two ways: as the Pontos property of SMPModeloIntegracao2, and directly as the
// listPontoSMP parameter of InserePontoSMP. The item name is therefore registered twice, once for
// the property and once for the parameter.
const TTypeInfo& ArrayOfSMPPontoModeloIntegracao()
{
    static const TTypeInfo info = TTypeInfo::Array(
        QStringLiteral("ArrayOfSMPPontoModeloIntegracao"), &SMPPontoModeloIntegracao2::ClassInfo);
    return info;
}
// Array type of the ListaResumidaSMPs property of RetornoBuscaListaSMP2. Its items are the summary
// class, not the full SMPModeloIntegracao2 that RetornoBuscaSMP2 returns.
const TTypeInfo& ArrayOfSMPResumidaModeloIntegracao()
{
    static const TTypeInfo info =
        TTypeInfo::Array(QStringLiteral("ArrayOfSMPResumidaModeloIntegracao"),
                         &SMPResumidaModeloIntegracao2::ClassInfo);
    return info;
}
// Shared by the TiposCarga property of RetornoBuscaTipoCarga2 and of RetornoBuscaTiposCarga2. The
// two results have the same properties but are separate classes, so each registers its own item
// name for this array.
const TTypeInfo& ArrayOfTipoCargaModeloIntegracao()
{
    static const TTypeInfo info = TTypeInfo::Array(
        QStringLiteral("ArrayOfTipoCargaModeloIntegracao"), &TipoCargaModeloIntegracao2::ClassInfo);
    return info;
}
// Array type of the Veiculos property of SMPModeloIntegracao2, the last of the four arrays that
// class carries.
const TTypeInfo& ArrayOfVeiculoModeloIntegracao()
{
    static const TTypeInfo info = TTypeInfo::Array(QStringLiteral("ArrayOfVeiculoModeloIntegracao"),
                                                   &VeiculoModeloIntegracao2::ClassInfo);
    return info;
}
} // namespace typeinfo

// Each XML type has two classes: one ending in 2 that holds the properties, and one without it
// that derives from the first and adds none. Properties come down the base chain:
// RetornoInsereSMP2 lists AnoSMP, IdSMP and NumeroSMP, gets MensagensAviso and MensagensSucesso
// from RetornoMensagemModelo2, and MensagensErro and TransacaoOk from RetornoModelo2. Array
// properties need WithType to name their array description. The list goes by name, not by
// inheritance, so a base may stand below the classes derived from it.
SOAP_DEFINE_CLASS(BaseModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(BaseModeloIntegracao, BaseModeloIntegracao2)
SOAP_DEFINE_CLASS(BuscaSMPModeloIntegracao2, TRemotable, SOAP_PROP(AnoSMP, 1), SOAP_PROP(IdSMP, 1),
                  SOAP_PROP(NumeroSMP, 1))
SOAP_DEFINE_CLASS(BuscaSMPModeloIntegracao, BuscaSMPModeloIntegracao2)
SOAP_DEFINE_CLASS(
    BuscaSMPPlanoViagemModeloIntegracao2, TRemotable,
    SOAP_PROP(BuscaSMPPlanoViagem, 5).WithType(&typeinfo::ArrayOfFiltroBuscaSMPPlanoViagem()))
SOAP_DEFINE_CLASS(BuscaSMPPlanoViagemModeloIntegracao, BuscaSMPPlanoViagemModeloIntegracao2)
SOAP_DEFINE_CLASS(BuscaTipoCargaModeloIntegracao2, TRemotable, SOAP_PROP(TipoCarga, 5))
SOAP_DEFINE_CLASS(BuscaTipoCargaModeloIntegracao, BuscaTipoCargaModeloIntegracao2)
SOAP_DEFINE_CLASS(BuscaTiposCargaModeloIntegracao2, TRemotable, SOAP_PROP(TipoCarga, 5))
SOAP_DEFINE_CLASS(BuscaTiposCargaModeloIntegracao, BuscaTiposCargaModeloIntegracao2)
SOAP_DEFINE_CLASS(CancelaSMPModeloIntegracao2, TRemotable, SOAP_PROP(AnoSMP, 1),
                  SOAP_PROP(NumeroSMP, 1))
SOAP_DEFINE_CLASS(CancelaSMPModeloIntegracao, CancelaSMPModeloIntegracao2)
SOAP_DEFINE_CLASS(Coordenada2, TRemotable)
SOAP_DEFINE_CLASS(Coordenada, Coordenada2)
SOAP_DEFINE_CLASS(FiltroBuscaSMPPlanoViagem2, TRemotable, SOAP_PROP(AnoSMP, 1),
                  SOAP_PROP(NumeroSMP, 1))
SOAP_DEFINE_CLASS(FiltroBuscaSMPPlanoViagem, FiltroBuscaSMPPlanoViagem2)
SOAP_DEFINE_CLASS(FinalizaSMPModeloIntegracao2, TRemotable, SOAP_PROP(AnoSMP, 1),
                  SOAP_PROP(NumeroSMP, 1))
SOAP_DEFINE_CLASS(FinalizaSMPModeloIntegracao, FinalizaSMPModeloIntegracao2)
SOAP_DEFINE_CLASS(MotoristaModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(MotoristaModeloIntegracao, MotoristaModeloIntegracao2)
SOAP_DEFINE_CLASS(PreSMPCarregamentoModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(PreSMPCarregamentoModeloIntegracao, PreSMPCarregamentoModeloIntegracao2)
SOAP_DEFINE_CLASS(PreSMPModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(PreSMPModeloIntegracao, PreSMPModeloIntegracao2)
SOAP_DEFINE_CLASS(PreSMPMotoristaModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(PreSMPMotoristaModeloIntegracao, PreSMPMotoristaModeloIntegracao2)
SOAP_DEFINE_CLASS(PreSMPPontoCargaModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(PreSMPPontoCargaModeloIntegracao, PreSMPPontoCargaModeloIntegracao2)
SOAP_DEFINE_CLASS(PreSMPPontoModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(PreSMPPontoModeloIntegracao, PreSMPPontoModeloIntegracao2)
SOAP_DEFINE_CLASS(PreSMPRastreadorModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(PreSMPRastreadorModeloIntegracao, PreSMPRastreadorModeloIntegracao2)
SOAP_DEFINE_CLASS(PreSMPVeiculoModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(PreSMPVeiculoModeloIntegracao, PreSMPVeiculoModeloIntegracao2)
SOAP_DEFINE_CLASS(RastreadorModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(RastreadorModeloIntegracao, RastreadorModeloIntegracao2)
SOAP_DEFINE_CLASS(ReprogramaSMPModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(ReprogramaSMPModeloIntegracao, ReprogramaSMPModeloIntegracao2)
SOAP_DEFINE_CLASS(RetornoAtualizaPreSMPCarregamento2, RetornoMensagemModelo2, SOAP_PROP(AnoSMP, 1),
                  SOAP_PROP(NumeroSMP, 1))
SOAP_DEFINE_CLASS(RetornoAtualizaPreSMPCarregamento, RetornoAtualizaPreSMPCarregamento2)
SOAP_DEFINE_CLASS(
    RetornoBuscaListaSMP2, RetornoModelo2,
    SOAP_PROP(ListaResumidaSMPs, 5).WithType(&typeinfo::ArrayOfSMPResumidaModeloIntegracao()))
SOAP_DEFINE_CLASS(RetornoBuscaListaSMP, RetornoBuscaListaSMP2)
SOAP_DEFINE_CLASS(RetornoBuscaSMP2, RetornoModelo2, SOAP_PROP(SMP, 5))
SOAP_DEFINE_CLASS(RetornoBuscaSMP, RetornoBuscaSMP2)
SOAP_DEFINE_CLASS(
    RetornoBuscaSMPPlanoViagem2, RetornoModelo2,
    SOAP_PROP(ListaSMPPlanoViagem, 5).WithType(&typeinfo::ArrayOfSMPPlanoViagemModeloIntegracao()))
SOAP_DEFINE_CLASS(RetornoBuscaSMPPlanoViagem, RetornoBuscaSMPPlanoViagem2)
SOAP_DEFINE_CLASS(RetornoBuscaTipoCarga2, RetornoModelo2,
                  SOAP_PROP(TiposCarga, 5).WithType(&typeinfo::ArrayOfTipoCargaModeloIntegracao()),
                  SOAP_PROP(TipoCarga, 5))
SOAP_DEFINE_CLASS(RetornoBuscaTipoCarga, RetornoBuscaTipoCarga2)
SOAP_DEFINE_CLASS(RetornoBuscaTiposCarga2, RetornoModelo2,
                  SOAP_PROP(TiposCarga, 5).WithType(&typeinfo::ArrayOfTipoCargaModeloIntegracao()),
                  SOAP_PROP(TipoCarga, 5))
SOAP_DEFINE_CLASS(RetornoBuscaTiposCarga, RetornoBuscaTiposCarga2)
SOAP_DEFINE_CLASS(RetornoCancelaSMP2, RetornoModelo2, SOAP_PROP(SMPCancelada, 1))
SOAP_DEFINE_CLASS(RetornoCancelaSMP, RetornoCancelaSMP2)
SOAP_DEFINE_CLASS(RetornoFinalizaSMP2, RetornoModelo2, SOAP_PROP(SMPFinalizada, 1))
SOAP_DEFINE_CLASS(RetornoFinalizaSMP, RetornoFinalizaSMP2)
SOAP_DEFINE_CLASS(RetornoInserePontoSMP2, RetornoMensagemModelo2)
SOAP_DEFINE_CLASS(RetornoInserePontoSMP, RetornoInserePontoSMP2)
SOAP_DEFINE_CLASS(RetornoInserePreSMP2, RetornoMensagemModelo2, SOAP_PROP(AnoSMP, 1),
                  SOAP_PROP(NumeroSMP, 1))
SOAP_DEFINE_CLASS(RetornoInserePreSMP, RetornoInserePreSMP2)
SOAP_DEFINE_CLASS(RetornoInsereSMP2, RetornoMensagemModelo2, SOAP_PROP(AnoSMP, 1),
                  SOAP_PROP(IdSMP, 1), SOAP_PROP(NumeroSMP, 1))
SOAP_DEFINE_CLASS(RetornoInsereSMP, RetornoInsereSMP2)
SOAP_DEFINE_CLASS(RetornoMensagem2, TRemotable, SOAP_PROP(Codigo, 1), SOAP_PROP(Mensagem, 5))
SOAP_DEFINE_CLASS(RetornoMensagem, RetornoMensagem2)
SOAP_DEFINE_CLASS(RetornoMensagemModelo2, RetornoModelo2,
                  SOAP_PROP(MensagensAviso, 5).WithType(&typeinfo::ArrayOfRetornoMensagem()),
                  SOAP_PROP(MensagensSucesso, 5).WithType(&typeinfo::ArrayOfRetornoMensagem()))
SOAP_DEFINE_CLASS(RetornoMensagemModelo, RetornoMensagemModelo2)
SOAP_DEFINE_CLASS(RetornoModelo2, TRemotable,
                  SOAP_PROP(MensagensErro, 5).WithType(&typeinfo::ArrayOfRetornoMensagem()),
                  SOAP_PROP(TransacaoOk, 1))
SOAP_DEFINE_CLASS(RetornoModelo, RetornoModelo2)
SOAP_DEFINE_CLASS(RetornoReprogramaSMP2, RetornoMensagemModelo2, SOAP_PROP(AnoSMP, 1),
                  SOAP_PROP(IdSMP, 1), SOAP_PROP(NumeroSMP, 1))
SOAP_DEFINE_CLASS(RetornoReprogramaSMP, RetornoReprogramaSMP2)
SOAP_DEFINE_CLASS(
    SMPModeloIntegracao2, BaseModeloIntegracao2, SOAP_PROP(AnoSMP, 1), SOAP_PROP(CNPJEmbarcador, 5),
    SOAP_PROP(CNPJTransportadora, 5), SOAP_PROP(DataInicioViagem, 1),
    SOAP_PROP(DocumentoControle, 5), SOAP_PROP(IdEmitenteEmbarcador, 1),
    SOAP_PROP(IdEmitenteTransportadora, 1), SOAP_PROP(IdRota, 5), SOAP_PROP(IdSMP, 1),
    SOAP_PROP(IdTipoOperacao, 1), SOAP_PROP(Manifesto, 5),
    SOAP_PROP(Motoristas, 5).WithType(&typeinfo::ArrayOfMotoristaModeloIntegracao()),
    SOAP_PROP(NomeRota, 5), SOAP_PROP(NomeSolicitante, 5), SOAP_PROP(NumeroSMP, 1),
    SOAP_PROP(Observacao, 5),
    SOAP_PROP(Pontos, 5).WithType(&typeinfo::ArrayOfSMPPontoModeloIntegracao()),
    SOAP_PROP(Rastreadores, 5).WithType(&typeinfo::ArrayOfRastreadorModeloIntegracao()),
    SOAP_PROP(Status, 5),
    SOAP_PROP(Veiculos, 5).WithType(&typeinfo::ArrayOfVeiculoModeloIntegracao()))
SOAP_DEFINE_CLASS(SMPModeloIntegracao, SMPModeloIntegracao2)
SOAP_DEFINE_CLASS(SMPPlanoViagemModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(SMPPlanoViagemModeloIntegracao, SMPPlanoViagemModeloIntegracao2)
SOAP_DEFINE_CLASS(SMPPlanoViagemPontoInteresseModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(SMPPlanoViagemPontoInteresseModeloIntegracao,
                  SMPPlanoViagemPontoInteresseModeloIntegracao2)
SOAP_DEFINE_CLASS(SMPPontoCargaModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(SMPPontoCargaModeloIntegracao, SMPPontoCargaModeloIntegracao2)
SOAP_DEFINE_CLASS(SMPPontoDocumentoSMPModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(SMPPontoDocumentoSMPModeloIntegracao, SMPPontoDocumentoSMPModeloIntegracao2)
SOAP_DEFINE_CLASS(SMPPontoModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(SMPPontoModeloIntegracao, SMPPontoModeloIntegracao2)
SOAP_DEFINE_CLASS(SMPPontoReprogramacaoModeloIntegracao2, SMPPontoModeloIntegracao2,
                  SOAP_PROP(StatusPonto, 5))
SOAP_DEFINE_CLASS(SMPPontoReprogramacaoModeloIntegracao, SMPPontoReprogramacaoModeloIntegracao2)
SOAP_DEFINE_CLASS(SMPResumidaModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(SMPResumidaModeloIntegracao, SMPResumidaModeloIntegracao2)
SOAP_DEFINE_CLASS(TipoCargaModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(TipoCargaModeloIntegracao, TipoCargaModeloIntegracao2)
SOAP_DEFINE_CLASS(VeiculoModeloIntegracao2, TRemotable)
SOAP_DEFINE_CLASS(VeiculoModeloIntegracao, VeiculoModeloIntegracao2)

const TIntfMetaData& ISMP()
{
    // Every method takes this integer as its first parameter. It is a scalar, so registerInterface
    // gives it no namespace or other parameter information.
    const TParamType token = TParamType::Scalar(TPropKind::Integer);
    // Built once, on the first call. Parameters and results use the classes ending in 2, and
    // listPontoSMP uses TParamType::Type because it is a bare array with no class around it. The
    // method and parameter names are repeated as strings in registerInterface, so renaming one
    // here means renaming it there as well; the compiler will not notice a difference.
    static const TIntfMetaData intf(
        QStringLiteral("ISMP"), QUuid(QStringLiteral("{5B2B023F-CFF0-626F-907F-6461A5C8AB92}")),
        QStringLiteral("ApisulLog"),
        {
            {QStringLiteral("InsereSMP"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("smp"), TParamType::Object<SMPModeloIntegracao2>()}},
             TParamType::Object<RetornoInsereSMP2>()},
            {QStringLiteral("BuscaSMP"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("buscaSMPModeloIntegracao"),
               TParamType::Object<BuscaSMPModeloIntegracao2>()}},
             TParamType::Object<RetornoBuscaSMP2>()},
            {QStringLiteral("BuscaListaSMP"),
             {{QStringLiteral("token"), token}},
             TParamType::Object<RetornoBuscaListaSMP2>()},
            {QStringLiteral("CancelaSMP"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("cancelaSMPModeloIntegracao"),
               TParamType::Object<CancelaSMPModeloIntegracao2>()}},
             TParamType::Object<RetornoCancelaSMP2>()},
            {QStringLiteral("InserePontoSMP"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("listPontoSMP"),
               TParamType::Type(typeinfo::ArrayOfSMPPontoModeloIntegracao())},
              {QStringLiteral("idSMP"), TParamType::Scalar(TPropKind::Int64)}},
             TParamType::Object<RetornoInserePontoSMP2>()},
            {QStringLiteral("FinalizaSMP"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("finalizaSMPModeloIntegracao"),
               TParamType::Object<FinalizaSMPModeloIntegracao2>()}},
             TParamType::Object<RetornoFinalizaSMP2>()},
            {QStringLiteral("BuscaTiposCarga"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("buscaTiposCargaModeloIntegracao"),
               TParamType::Object<BuscaTiposCargaModeloIntegracao2>()}},
             TParamType::Object<RetornoBuscaTiposCarga2>()},
            {QStringLiteral("BuscaTipoCarga"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("buscaTipoCargaModeloIntegracao"),
               TParamType::Object<BuscaTipoCargaModeloIntegracao2>()}},
             TParamType::Object<RetornoBuscaTipoCarga2>()},
            {QStringLiteral("BuscaSMPPlanoViagem"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("buscaSMPPlanoViagem"),
               TParamType::Object<BuscaSMPPlanoViagemModeloIntegracao2>()}},
             TParamType::Object<RetornoBuscaSMPPlanoViagem2>()},
            {QStringLiteral("AtualizaPreSMPCarregamento"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("preSMPModeloIntegracao"),
               TParamType::Object<PreSMPCarregamentoModeloIntegracao2>()}},
             TParamType::Object<RetornoAtualizaPreSMPCarregamento2>()},
            {QStringLiteral("ReprogramaSMP"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("reprogramacaoModeloIntegracao"),
               TParamType::Object<ReprogramaSMPModeloIntegracao2>()}},
             TParamType::Object<RetornoReprogramaSMP2>()},
            {QStringLiteral("InserePreSMP"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("preSMP"), TParamType::Object<PreSMPModeloIntegracao2>()}},
             TParamType::Object<RetornoInserePreSMP2>()},
        });
    // The same object is returned on every call, so Finalize unregisters exactly the interface
    // that registerInterface registered.
    return intf;
}

namespace {

// Number of Initialize calls not yet matched by a Finalize. The registrations exist while it is
// above zero.
int initCount = 0;

// Each type class under its XML name, then its element class.
const TRemotableClass& (*const TypeClasses[])() = {
    &BaseModeloIntegracao2::ClassInfo,
    &BuscaSMPModeloIntegracao2::ClassInfo,
    &BuscaSMPPlanoViagemModeloIntegracao2::ClassInfo,
    &BuscaTipoCargaModeloIntegracao2::ClassInfo,
    &BuscaTiposCargaModeloIntegracao2::ClassInfo,
    &CancelaSMPModeloIntegracao2::ClassInfo,
    &Coordenada2::ClassInfo,
    &FiltroBuscaSMPPlanoViagem2::ClassInfo,
    &FinalizaSMPModeloIntegracao2::ClassInfo,
    &MotoristaModeloIntegracao2::ClassInfo,
    &PreSMPCarregamentoModeloIntegracao2::ClassInfo,
    &PreSMPModeloIntegracao2::ClassInfo,
    &PreSMPMotoristaModeloIntegracao2::ClassInfo,
    &PreSMPPontoCargaModeloIntegracao2::ClassInfo,
    &PreSMPPontoModeloIntegracao2::ClassInfo,
    &PreSMPRastreadorModeloIntegracao2::ClassInfo,
    &PreSMPVeiculoModeloIntegracao2::ClassInfo,
    &RastreadorModeloIntegracao2::ClassInfo,
    &ReprogramaSMPModeloIntegracao2::ClassInfo,
    &RetornoAtualizaPreSMPCarregamento2::ClassInfo,
    &RetornoBuscaListaSMP2::ClassInfo,
    &RetornoBuscaSMP2::ClassInfo,
    &RetornoBuscaSMPPlanoViagem2::ClassInfo,
    &RetornoBuscaTipoCarga2::ClassInfo,
    &RetornoBuscaTiposCarga2::ClassInfo,
    &RetornoCancelaSMP2::ClassInfo,
    &RetornoFinalizaSMP2::ClassInfo,
    &RetornoInserePontoSMP2::ClassInfo,
    &RetornoInserePreSMP2::ClassInfo,
    &RetornoInsereSMP2::ClassInfo,
    &RetornoMensagem2::ClassInfo,
    &RetornoMensagemModelo2::ClassInfo,
    &RetornoModelo2::ClassInfo,
    &RetornoReprogramaSMP2::ClassInfo,
    &SMPModeloIntegracao2::ClassInfo,
    &SMPPlanoViagemModeloIntegracao2::ClassInfo,
    &SMPPlanoViagemPontoInteresseModeloIntegracao2::ClassInfo,
    &SMPPontoCargaModeloIntegracao2::ClassInfo,
    &SMPPontoDocumentoSMPModeloIntegracao2::ClassInfo,
    &SMPPontoModeloIntegracao2::ClassInfo,
    &SMPPontoReprogramacaoModeloIntegracao2::ClassInfo,
    &SMPResumidaModeloIntegracao2::ClassInfo,
    &TipoCargaModeloIntegracao2::ClassInfo,
    &VeiculoModeloIntegracao2::ClassInfo,
};
// Partners of the classes above, in the same order. Both tables serve Finalize only: registerTypes
// does not loop over them but names each class itself. A class added there must be added here too,
// or it stays registered after Finalize.
const TRemotableClass& (*const ElementClasses[])() = {
    &BaseModeloIntegracao::ClassInfo,
    &BuscaSMPModeloIntegracao::ClassInfo,
    &BuscaSMPPlanoViagemModeloIntegracao::ClassInfo,
    &BuscaTipoCargaModeloIntegracao::ClassInfo,
    &BuscaTiposCargaModeloIntegracao::ClassInfo,
    &CancelaSMPModeloIntegracao::ClassInfo,
    &Coordenada::ClassInfo,
    &FiltroBuscaSMPPlanoViagem::ClassInfo,
    &FinalizaSMPModeloIntegracao::ClassInfo,
    &MotoristaModeloIntegracao::ClassInfo,
    &PreSMPCarregamentoModeloIntegracao::ClassInfo,
    &PreSMPModeloIntegracao::ClassInfo,
    &PreSMPMotoristaModeloIntegracao::ClassInfo,
    &PreSMPPontoCargaModeloIntegracao::ClassInfo,
    &PreSMPPontoModeloIntegracao::ClassInfo,
    &PreSMPRastreadorModeloIntegracao::ClassInfo,
    &PreSMPVeiculoModeloIntegracao::ClassInfo,
    &RastreadorModeloIntegracao::ClassInfo,
    &ReprogramaSMPModeloIntegracao::ClassInfo,
    &RetornoAtualizaPreSMPCarregamento::ClassInfo,
    &RetornoBuscaListaSMP::ClassInfo,
    &RetornoBuscaSMP::ClassInfo,
    &RetornoBuscaSMPPlanoViagem::ClassInfo,
    &RetornoBuscaTipoCarga::ClassInfo,
    &RetornoBuscaTiposCarga::ClassInfo,
    &RetornoCancelaSMP::ClassInfo,
    &RetornoFinalizaSMP::ClassInfo,
    &RetornoInserePontoSMP::ClassInfo,
    &RetornoInserePreSMP::ClassInfo,
    &RetornoInsereSMP::ClassInfo,
    &RetornoMensagem::ClassInfo,
    &RetornoMensagemModelo::ClassInfo,
    &RetornoModelo::ClassInfo,
    &RetornoReprogramaSMP::ClassInfo,
    &SMPModeloIntegracao::ClassInfo,
    &SMPPlanoViagemModeloIntegracao::ClassInfo,
    &SMPPlanoViagemPontoInteresseModeloIntegracao::ClassInfo,
    &SMPPontoCargaModeloIntegracao::ClassInfo,
    &SMPPontoDocumentoSMPModeloIntegracao::ClassInfo,
    &SMPPontoModeloIntegracao::ClassInfo,
    &SMPPontoReprogramacaoModeloIntegracao::ClassInfo,
    &SMPResumidaModeloIntegracao::ClassInfo,
    &TipoCargaModeloIntegracao::ClassInfo,
    &VeiculoModeloIntegracao::ClassInfo,
};
// The array types that registerTypes registers, listed for Finalize. The table holds the functions
// and not their results, so no description is built just because the program has loaded this
// table.
const TTypeInfo& (*const ArrayTypes[])() = {
    &typeinfo::ArrayOfFiltroBuscaSMPPlanoViagem,      &typeinfo::ArrayOfMotoristaModeloIntegracao,
    &typeinfo::ArrayOfRastreadorModeloIntegracao,     &typeinfo::ArrayOfRetornoMensagem,
    &typeinfo::ArrayOfSMPPlanoViagemModeloIntegracao, &typeinfo::ArrayOfSMPPontoModeloIntegracao,
    &typeinfo::ArrayOfSMPResumidaModeloIntegracao,    &typeinfo::ArrayOfTipoCargaModeloIntegracao,
    &typeinfo::ArrayOfVeiculoModeloIntegracao,
};

// Registers the interface first and then the details of its methods, each call passing the same
// intf. Every method gets a name for its result, and then one entry for each object or array
// parameter and one for the result. The namespace given for a parameter has to agree with the one
// registerTypes gives its class.
void registerInterface()
{
    TInvokableClassRegistry& inv = InvRegistry();
    const TIntfMetaData& intf = ISMP();
    // Comes before the other calls, which all add details to this interface.
    inv.RegisterInterface(intf, QString::fromLatin1(wsdl::ServiceNamespace),
                          QString::fromLatin1(wsdl::Encoding));
    // One template serves all twelve methods: %operationName% is passed on as written, and nothing
    // here replaces it. The service namespace already ends in a slash, so the text continues
    // directly with the interface name.
    inv.RegisterDefaultSOAPAction(intf, QString::fromLatin1(wsdl::ServiceNamespace) +
                                            QStringLiteral("ISMP/%operationName%"));
    inv.RegisterInvokeOptions(intf, ioDocument);
    // Builds the attribute text for a parameter: the quoted XML namespace inside square brackets
    // after "Namespace=". It takes a bare CLR namespace and adds the prefix itself, so its
    // argument must not have gone through wsdl::Namespace() already.
    auto inNamespace = [](const char* clrNamespace) {
        return QStringLiteral("[Namespace=\"%1\"]").arg(wsdl::Namespace(clrNamespace));
    };
    // Gives the result the name InsereSMPResult. The result is then described by a parameter entry
    // under that same name, so the two strings must stay equal. The other methods follow this
    // pattern: the method name with Result added.
    inv.RegisterMethodInfo(intf, QStringLiteral("InsereSMP"),
                           QStringLiteral("[ReturnName=\"InsereSMPResult\"]"),
                           ioOptional | ioNillable);
    // The request is an SMPModeloIntegracao2, registered in Modelo; this is the one request here
    // that names that constant directly.
    inv.RegisterParamInfo(intf, QStringLiteral("InsereSMP"), QStringLiteral("smp"),
                          inNamespace(wsdl::Modelo), ioNillable);
    // The result is described like a parameter, under its return name, and takes the namespace of
    // RetornoInsereSMP2.
    inv.RegisterParamInfo(intf, QStringLiteral("InsereSMP"), QStringLiteral("InsereSMPResult"),
                          inNamespace(wsdl::Retorno), ioNillable);
    inv.RegisterMethodInfo(intf, QStringLiteral("BuscaSMP"),
                           QStringLiteral("[ReturnName=\"BuscaSMPResult\"]"),
                           ioOptional | ioNillable);
    // Parameter names begin with a small letter, while the class of nearly the same name begins
    // with a capital. The spelling must be the one used in ISMP().
    inv.RegisterParamInfo(intf, QStringLiteral("BuscaSMP"),
                          QStringLiteral("buscaSMPModeloIntegracao"), inNamespace(wsdl::Chamada),
                          ioNillable);
    inv.RegisterParamInfo(intf, QStringLiteral("BuscaSMP"), QStringLiteral("BuscaSMPResult"),
                          inNamespace(wsdl::Retorno), ioNillable);
    // This method takes the token alone, so there is no request to describe and just the result
    // entry follows.
    inv.RegisterMethodInfo(intf, QStringLiteral("BuscaListaSMP"),
                           QStringLiteral("[ReturnName=\"BuscaListaSMPResult\"]"),
                           ioOptional | ioNillable);
    inv.RegisterParamInfo(intf, QStringLiteral("BuscaListaSMP"),
                          QStringLiteral("BuscaListaSMPResult"), inNamespace(wsdl::Retorno),
                          ioNillable);
    inv.RegisterMethodInfo(intf, QStringLiteral("CancelaSMP"),
                           QStringLiteral("[ReturnName=\"CancelaSMPResult\"]"),
                           ioOptional | ioNillable);
    // The request identifies its target by AnoSMP and NumeroSMP; unlike the BuscaSMP request it
    // has no IdSMP.
    inv.RegisterParamInfo(intf, QStringLiteral("CancelaSMP"),
                          QStringLiteral("cancelaSMPModeloIntegracao"), inNamespace(wsdl::Chamada),
                          ioNillable);
    inv.RegisterParamInfo(intf, QStringLiteral("CancelaSMP"), QStringLiteral("CancelaSMPResult"),
                          inNamespace(wsdl::Retorno), ioNillable);
    // The only method with a parameter after its main argument: idSMP, a 64-bit scalar. Like the
    // token it needs no entry here.
    inv.RegisterMethodInfo(intf, QStringLiteral("InserePontoSMP"),
                           QStringLiteral("[ReturnName=\"InserePontoSMPResult\"]"),
                           ioOptional | ioNillable);
    // A bare array parameter gets an item name in place of a namespace. The name is that of the
    // element class, without the 2, and equals the one registered for the Pontos property, which
    // uses the same array type.
    inv.RegisterParamInfo(intf, QStringLiteral("InserePontoSMP"), QStringLiteral("listPontoSMP"),
                          QStringLiteral("[ArrayItemName=\"SMPPontoModeloIntegracao\"]"),
                          ioNillable);
    // RetornoInserePontoSMP2 adds no properties of its own, so what comes back is the messages and
    // the TransacaoOk value of its bases.
    inv.RegisterParamInfo(intf, QStringLiteral("InserePontoSMP"),
                          QStringLiteral("InserePontoSMPResult"), inNamespace(wsdl::Retorno),
                          ioNillable);
    inv.RegisterMethodInfo(intf, QStringLiteral("FinalizaSMP"),
                           QStringLiteral("[ReturnName=\"FinalizaSMPResult\"]"),
                           ioOptional | ioNillable);
    // Same two identifying properties as the cancel request, but a separate class with its own
    // registration.
    inv.RegisterParamInfo(intf, QStringLiteral("FinalizaSMP"),
                          QStringLiteral("finalizaSMPModeloIntegracao"), inNamespace(wsdl::Chamada),
                          ioNillable);
    inv.RegisterParamInfo(intf, QStringLiteral("FinalizaSMP"), QStringLiteral("FinalizaSMPResult"),
                          inNamespace(wsdl::Retorno), ioNillable);
    // Differs from the next method by a single s, in the method, the parameter, the request class
    // and the result class alike. The two sets have the same properties, so a mix-up would not
    // show in the data's shape.
    inv.RegisterMethodInfo(intf, QStringLiteral("BuscaTiposCarga"),
                           QStringLiteral("[ReturnName=\"BuscaTiposCargaResult\"]"),
                           ioOptional | ioNillable);
    inv.RegisterParamInfo(intf, QStringLiteral("BuscaTiposCarga"),
                          QStringLiteral("buscaTiposCargaModeloIntegracao"),
                          inNamespace(wsdl::Chamada), ioNillable);
    inv.RegisterParamInfo(intf, QStringLiteral("BuscaTiposCarga"),
                          QStringLiteral("BuscaTiposCargaResult"), inNamespace(wsdl::Retorno),
                          ioNillable);
    inv.RegisterMethodInfo(intf, QStringLiteral("BuscaTipoCarga"),
                           QStringLiteral("[ReturnName=\"BuscaTipoCargaResult\"]"),
                           ioOptional | ioNillable);
    // Keep the singular in all of the strings of this block; the plural forms belong to the method
    // above.
    inv.RegisterParamInfo(intf, QStringLiteral("BuscaTipoCarga"),
                          QStringLiteral("buscaTipoCargaModeloIntegracao"),
                          inNamespace(wsdl::Chamada), ioNillable);
    inv.RegisterParamInfo(intf, QStringLiteral("BuscaTipoCarga"),
                          QStringLiteral("BuscaTipoCargaResult"), inNamespace(wsdl::Retorno),
                          ioNillable);
    inv.RegisterMethodInfo(intf, QStringLiteral("BuscaSMPPlanoViagem"),
                           QStringLiteral("[ReturnName=\"BuscaSMPPlanoViagemResult\"]"),
                           ioOptional | ioNillable);
    // Three things share this name: the method, this parameter with a small first letter, and the
    // array property inside the request class. The property has its own entry in registerTypes.
    inv.RegisterParamInfo(intf, QStringLiteral("BuscaSMPPlanoViagem"),
                          QStringLiteral("buscaSMPPlanoViagem"), inNamespace(wsdl::Chamada),
                          ioNillable);
    inv.RegisterParamInfo(intf, QStringLiteral("BuscaSMPPlanoViagem"),
                          QStringLiteral("BuscaSMPPlanoViagemResult"), inNamespace(wsdl::Retorno),
                          ioNillable);
    inv.RegisterMethodInfo(intf, QStringLiteral("AtualizaPreSMPCarregamento"),
                           QStringLiteral("[ReturnName=\"AtualizaPreSMPCarregamentoResult\"]"),
                           ioOptional | ioNillable);
    // The parameter name is misleading: the object is a PreSMPCarregamentoModeloIntegracao2, not a
    // PreSMPModeloIntegracao2. The namespace is looked up by the class name, and comes out as
    // PreSMP.
    inv.RegisterParamInfo(
        intf, QStringLiteral("AtualizaPreSMPCarregamento"),
        QStringLiteral("preSMPModeloIntegracao"),
        inNamespace(wsdl::ContractNamespaceOf("PreSMPCarregamentoModeloIntegracao2")), ioNillable);
    // The request is in PreSMP but the result is in Retorno, unlike InserePreSMP below, whose
    // result has a namespace of its own.
    inv.RegisterParamInfo(intf, QStringLiteral("AtualizaPreSMPCarregamento"),
                          QStringLiteral("AtualizaPreSMPCarregamentoResult"),
                          inNamespace(wsdl::Retorno), ioNillable);
    inv.RegisterMethodInfo(intf, QStringLiteral("ReprogramaSMP"),
                           QStringLiteral("[ReturnName=\"ReprogramaSMPResult\"]"),
                           ioOptional | ioNillable);
    // Here the lookup gives Modelo, from the table entry and not from the fallback. Using the
    // lookup keeps this entry and the class registration in step if the table changes.
    inv.RegisterParamInfo(
        intf, QStringLiteral("ReprogramaSMP"), QStringLiteral("reprogramacaoModeloIntegracao"),
        inNamespace(wsdl::ContractNamespaceOf("ReprogramaSMPModeloIntegracao2")), ioNillable);
    inv.RegisterParamInfo(intf, QStringLiteral("ReprogramaSMP"),
                          QStringLiteral("ReprogramaSMPResult"), inNamespace(wsdl::Retorno),
                          ioNillable);
    inv.RegisterMethodInfo(intf, QStringLiteral("InserePreSMP"),
                           QStringLiteral("[ReturnName=\"InserePreSMPResult\"]"),
                           ioOptional | ioNillable);
    // This is the method that really takes a PreSMPModeloIntegracao2, under the short name preSMP.
    inv.RegisterParamInfo(intf, QStringLiteral("InserePreSMP"), QStringLiteral("preSMP"),
                          inNamespace(wsdl::ContractNamespaceOf("PreSMPModeloIntegracao2")),
                          ioNillable);
    // The one result outside Retorno. registerTypes puts RetornoInserePreSMP2 and its element
    // class in NegocioRetorno as well, and the two places must change together.
    inv.RegisterParamInfo(intf, QStringLiteral("InserePreSMP"),
                          QStringLiteral("InserePreSMPResult"), inNamespace(wsdl::NegocioRetorno),
                          ioNillable);
}

// Registers the array types first, then the classes. Each class is registered after its base:
// RetornoModelo2 before the search results, RetornoMensagemModelo2 before the insert results, and
// each class ending in 2 before the one derived from it. Item names for array properties follow
// directly after the class that declares them. Keep to this order when adding a class, and add it
// to the tables used by Finalize.
void registerTypes()
{
    TRemotableClassRegistry& reg = RemClassRegistry();
    // Short form for the many calls below; it does nothing beyond wsdl::Namespace().
    auto ns = [](const char* clrNamespace) { return wsdl::Namespace(clrNamespace); };
    // An array is registered in the namespace of its items, so this one goes with the filter class
    // in Chamada, which is named directly because the lookup table has no entry for the filter.
    reg.RegisterXSInfo(typeinfo::ArrayOfFiltroBuscaSMPPlanoViagem(), ns(wsdl::Chamada),
                       QStringLiteral("ArrayOfFiltroBuscaSMPPlanoViagem"));
    // The array asks for the namespace of its item class. If the table entry for that class
    // changes, the array and both of its item classes move together.
    reg.RegisterXSInfo(typeinfo::ArrayOfMotoristaModeloIntegracao(),
                       ns(wsdl::ContractNamespaceOf("MotoristaModeloIntegracao2")),
                       QStringLiteral("ArrayOfMotoristaModeloIntegracao"));
    reg.RegisterXSInfo(typeinfo::ArrayOfRastreadorModeloIntegracao(),
                       ns(wsdl::ContractNamespaceOf("RastreadorModeloIntegracao2")),
                       QStringLiteral("ArrayOfRastreadorModeloIntegracao"));
    // In ModeloRetorno, not Retorno, although the messages arrive inside results: the namespace
    // follows the item class RetornoMensagem2.
    reg.RegisterXSInfo(typeinfo::ArrayOfRetornoMensagem(), ns(wsdl::ModeloRetorno),
                       QStringLiteral("ArrayOfRetornoMensagem"));
    reg.RegisterXSInfo(typeinfo::ArrayOfSMPPlanoViagemModeloIntegracao(),
                       ns(wsdl::ContractNamespaceOf("SMPPlanoViagemModeloIntegracao2")),
                       QStringLiteral("ArrayOfSMPPlanoViagemModeloIntegracao"));
    // This one registration covers both uses of the array, the Pontos property and the
    // listPontoSMP parameter.
    reg.RegisterXSInfo(typeinfo::ArrayOfSMPPontoModeloIntegracao(),
                       ns(wsdl::ContractNamespaceOf("SMPPontoModeloIntegracao2")),
                       QStringLiteral("ArrayOfSMPPontoModeloIntegracao"));
    reg.RegisterXSInfo(typeinfo::ArrayOfSMPResumidaModeloIntegracao(),
                       ns(wsdl::ContractNamespaceOf("SMPResumidaModeloIntegracao2")),
                       QStringLiteral("ArrayOfSMPResumidaModeloIntegracao"));
    // One registration is enough for the two results that hold this array, since both refer to the
    // same description.
    reg.RegisterXSInfo(typeinfo::ArrayOfTipoCargaModeloIntegracao(),
                       ns(wsdl::ContractNamespaceOf("TipoCargaModeloIntegracao2")),
                       QStringLiteral("ArrayOfTipoCargaModeloIntegracao"));
    reg.RegisterXSInfo(typeinfo::ArrayOfVeiculoModeloIntegracao(),
                       ns(wsdl::ContractNamespaceOf("VeiculoModeloIntegracao2")),
                       QStringLiteral("ArrayOfVeiculoModeloIntegracao"));
    // The form with two names: the first is the C++ class name with the 2, the second the XML name
    // without it. The 2 exists only on the C++ side.
    reg.RegisterXSClass(
        BaseModeloIntegracao2::ClassInfo(), ns(wsdl::ContractNamespaceOf("BaseModeloIntegracao2")),
        QStringLiteral("BaseModeloIntegracao2"), QStringLiteral("BaseModeloIntegracao"));
    // The form with one name, for a class whose C++ name already is its XML name. The lookup still
    // uses the name with the 2, because the table holds only those names.
    reg.RegisterXSClass(BaseModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("BaseModeloIntegracao2")),
                        QStringLiteral("BaseModeloIntegracao"));
    // Request classes in Chamada name their constant directly; they are not in the lookup table,
    // and looking them up would give Modelo.
    reg.RegisterXSClass(BuscaSMPModeloIntegracao2::ClassInfo(), ns(wsdl::Chamada),
                        QStringLiteral("BuscaSMPModeloIntegracao2"),
                        QStringLiteral("BuscaSMPModeloIntegracao"));
    reg.RegisterXSClass(BuscaSMPModeloIntegracao::ClassInfo(), ns(wsdl::Chamada),
                        QStringLiteral("BuscaSMPModeloIntegracao"));
    reg.RegisterXSClass(BuscaSMPPlanoViagemModeloIntegracao2::ClassInfo(), ns(wsdl::Chamada),
                        QStringLiteral("BuscaSMPPlanoViagemModeloIntegracao2"),
                        QStringLiteral("BuscaSMPPlanoViagemModeloIntegracao"));
    // Names the element that wraps each item of the array. The property is found by a string,
    // which must equal its name in the property list. Each array property declared with WithType
    // has such an entry, so a new one needs its own.
    reg.RegisterExternalPropName(BuscaSMPPlanoViagemModeloIntegracao2::ClassInfo(),
                                 QStringLiteral("BuscaSMPPlanoViagem"),
                                 QStringLiteral("[ArrayItemName=\"FiltroBuscaSMPPlanoViagem\"]"));
    reg.RegisterXSClass(BuscaSMPPlanoViagemModeloIntegracao::ClassInfo(), ns(wsdl::Chamada),
                        QStringLiteral("BuscaSMPPlanoViagemModeloIntegracao"));
    // The singular and plural request classes are registered separately, although each holds just
    // one TipoCarga property.
    reg.RegisterXSClass(BuscaTipoCargaModeloIntegracao2::ClassInfo(), ns(wsdl::Chamada),
                        QStringLiteral("BuscaTipoCargaModeloIntegracao2"),
                        QStringLiteral("BuscaTipoCargaModeloIntegracao"));
    reg.RegisterXSClass(BuscaTipoCargaModeloIntegracao::ClassInfo(), ns(wsdl::Chamada),
                        QStringLiteral("BuscaTipoCargaModeloIntegracao"));
    reg.RegisterXSClass(BuscaTiposCargaModeloIntegracao2::ClassInfo(), ns(wsdl::Chamada),
                        QStringLiteral("BuscaTiposCargaModeloIntegracao2"),
                        QStringLiteral("BuscaTiposCargaModeloIntegracao"));
    reg.RegisterXSClass(BuscaTiposCargaModeloIntegracao::ClassInfo(), ns(wsdl::Chamada),
                        QStringLiteral("BuscaTiposCargaModeloIntegracao"));
    reg.RegisterXSClass(CancelaSMPModeloIntegracao2::ClassInfo(), ns(wsdl::Chamada),
                        QStringLiteral("CancelaSMPModeloIntegracao2"),
                        QStringLiteral("CancelaSMPModeloIntegracao"));
    reg.RegisterXSClass(CancelaSMPModeloIntegracao::ClassInfo(), ns(wsdl::Chamada),
                        QStringLiteral("CancelaSMPModeloIntegracao"));
    // Not used by a property or parameter above, but registered like the rest, in Modelo through
    // its table entry.
    reg.RegisterXSClass(Coordenada2::ClassInfo(), ns(wsdl::ContractNamespaceOf("Coordenada2")),
                        QStringLiteral("Coordenada2"), QStringLiteral("Coordenada"));
    reg.RegisterXSClass(Coordenada::ClassInfo(), ns(wsdl::ContractNamespaceOf("Coordenada2")),
                        QStringLiteral("Coordenada"));
    // Item class of the filter array registered at the top of this function; both are in Chamada
    // and must stay together.
    reg.RegisterXSClass(FiltroBuscaSMPPlanoViagem2::ClassInfo(), ns(wsdl::Chamada),
                        QStringLiteral("FiltroBuscaSMPPlanoViagem2"),
                        QStringLiteral("FiltroBuscaSMPPlanoViagem"));
    reg.RegisterXSClass(FiltroBuscaSMPPlanoViagem::ClassInfo(), ns(wsdl::Chamada),
                        QStringLiteral("FiltroBuscaSMPPlanoViagem"));
    reg.RegisterXSClass(FinalizaSMPModeloIntegracao2::ClassInfo(), ns(wsdl::Chamada),
                        QStringLiteral("FinalizaSMPModeloIntegracao2"),
                        QStringLiteral("FinalizaSMPModeloIntegracao"));
    reg.RegisterXSClass(FinalizaSMPModeloIntegracao::ClassInfo(), ns(wsdl::Chamada),
                        QStringLiteral("FinalizaSMPModeloIntegracao"));
    // Item class of the Motoristas array. The array's registration above looks up the same key.
    reg.RegisterXSClass(MotoristaModeloIntegracao2::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("MotoristaModeloIntegracao2")),
                        QStringLiteral("MotoristaModeloIntegracao2"),
                        QStringLiteral("MotoristaModeloIntegracao"));
    reg.RegisterXSClass(MotoristaModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("MotoristaModeloIntegracao2")),
                        QStringLiteral("MotoristaModeloIntegracao"));
    // The first of the classes that the table places in PreSMP. Through the fallback they would
    // land in Modelo, so their table entries are what keeps them apart from the similar SMP
    // classes.
    reg.RegisterXSClass(PreSMPCarregamentoModeloIntegracao2::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("PreSMPCarregamentoModeloIntegracao2")),
                        QStringLiteral("PreSMPCarregamentoModeloIntegracao2"),
                        QStringLiteral("PreSMPCarregamentoModeloIntegracao"));
    reg.RegisterXSClass(PreSMPCarregamentoModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("PreSMPCarregamentoModeloIntegracao2")),
                        QStringLiteral("PreSMPCarregamentoModeloIntegracao"));
    // Request of InserePreSMP; its parameter entry in registerInterface uses the same lookup key.
    reg.RegisterXSClass(PreSMPModeloIntegracao2::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("PreSMPModeloIntegracao2")),
                        QStringLiteral("PreSMPModeloIntegracao2"),
                        QStringLiteral("PreSMPModeloIntegracao"));
    reg.RegisterXSClass(PreSMPModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("PreSMPModeloIntegracao2")),
                        QStringLiteral("PreSMPModeloIntegracao"));
    // Its XML name differs from that of MotoristaModeloIntegracao2, and so does its namespace:
    // PreSMP here, Modelo there. Neither class derives from the other.
    reg.RegisterXSClass(PreSMPMotoristaModeloIntegracao2::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("PreSMPMotoristaModeloIntegracao2")),
                        QStringLiteral("PreSMPMotoristaModeloIntegracao2"),
                        QStringLiteral("PreSMPMotoristaModeloIntegracao"));
    reg.RegisterXSClass(PreSMPMotoristaModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("PreSMPMotoristaModeloIntegracao2")),
                        QStringLiteral("PreSMPMotoristaModeloIntegracao"));
    // Not the same type as SMPPontoCargaModeloIntegracao2, which is registered further down in
    // Modelo.
    reg.RegisterXSClass(PreSMPPontoCargaModeloIntegracao2::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("PreSMPPontoCargaModeloIntegracao2")),
                        QStringLiteral("PreSMPPontoCargaModeloIntegracao2"),
                        QStringLiteral("PreSMPPontoCargaModeloIntegracao"));
    reg.RegisterXSClass(PreSMPPontoCargaModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("PreSMPPontoCargaModeloIntegracao2")),
                        QStringLiteral("PreSMPPontoCargaModeloIntegracao"));
    reg.RegisterXSClass(PreSMPPontoModeloIntegracao2::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("PreSMPPontoModeloIntegracao2")),
                        QStringLiteral("PreSMPPontoModeloIntegracao2"),
                        QStringLiteral("PreSMPPontoModeloIntegracao"));
    reg.RegisterXSClass(PreSMPPontoModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("PreSMPPontoModeloIntegracao2")),
                        QStringLiteral("PreSMPPontoModeloIntegracao"));
    // Counterpart of the tracker class registered next to the vehicles in Modelo, again without
    // any inheritance between the two.
    reg.RegisterXSClass(PreSMPRastreadorModeloIntegracao2::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("PreSMPRastreadorModeloIntegracao2")),
                        QStringLiteral("PreSMPRastreadorModeloIntegracao2"),
                        QStringLiteral("PreSMPRastreadorModeloIntegracao"));
    reg.RegisterXSClass(PreSMPRastreadorModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("PreSMPRastreadorModeloIntegracao2")),
                        QStringLiteral("PreSMPRastreadorModeloIntegracao"));
    reg.RegisterXSClass(PreSMPVeiculoModeloIntegracao2::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("PreSMPVeiculoModeloIntegracao2")),
                        QStringLiteral("PreSMPVeiculoModeloIntegracao2"),
                        QStringLiteral("PreSMPVeiculoModeloIntegracao"));
    reg.RegisterXSClass(PreSMPVeiculoModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("PreSMPVeiculoModeloIntegracao2")),
                        QStringLiteral("PreSMPVeiculoModeloIntegracao"));
    reg.RegisterXSClass(RastreadorModeloIntegracao2::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("RastreadorModeloIntegracao2")),
                        QStringLiteral("RastreadorModeloIntegracao2"),
                        QStringLiteral("RastreadorModeloIntegracao"));
    reg.RegisterXSClass(RastreadorModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("RastreadorModeloIntegracao2")),
                        QStringLiteral("RastreadorModeloIntegracao"));
    // The request of ReprogramaSMP. It is in Modelo, while most other requests whose properties
    // are listed above are in Chamada.
    reg.RegisterXSClass(ReprogramaSMPModeloIntegracao2::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("ReprogramaSMPModeloIntegracao2")),
                        QStringLiteral("ReprogramaSMPModeloIntegracao2"),
                        QStringLiteral("ReprogramaSMPModeloIntegracao"));
    reg.RegisterXSClass(ReprogramaSMPModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("ReprogramaSMPModeloIntegracao2")),
                        QStringLiteral("ReprogramaSMPModeloIntegracao"));
    // Item class of the three message lists, holding a Codigo and a Mensagem for each message.
    reg.RegisterXSClass(RetornoMensagem2::ClassInfo(), ns(wsdl::ModeloRetorno),
                        QStringLiteral("RetornoMensagem2"), QStringLiteral("RetornoMensagem"));
    reg.RegisterXSClass(RetornoMensagem::ClassInfo(), ns(wsdl::ModeloRetorno),
                        QStringLiteral("RetornoMensagem"));
    // Base of all the results, directly or through RetornoMensagemModelo2, so it is registered
    // ahead of them. It supplies the error list and TransacaoOk.
    reg.RegisterXSClass(RetornoModelo2::ClassInfo(), ns(wsdl::ModeloRetorno),
                        QStringLiteral("RetornoModelo2"), QStringLiteral("RetornoModelo"));
    // Registered for the class that declares the property. The derived results have no entry of
    // their own for MensagensErro.
    reg.RegisterExternalPropName(RetornoModelo2::ClassInfo(), QStringLiteral("MensagensErro"),
                                 QStringLiteral("[ArrayItemName=\"RetornoMensagem\"]"));
    reg.RegisterXSClass(RetornoModelo::ClassInfo(), ns(wsdl::ModeloRetorno),
                        QStringLiteral("RetornoModelo"));
    // Derives from BaseModeloIntegracao2, registered at the start of the classes. It serves both
    // ways: as the request of InsereSMP and as the SMP property in the result of BuscaSMP.
    reg.RegisterXSClass(SMPModeloIntegracao2::ClassInfo(), ns(wsdl::Modelo),
                        QStringLiteral("SMPModeloIntegracao2"),
                        QStringLiteral("SMPModeloIntegracao"));
    // First of the four array properties of this class. Each item name is the XML name of the item
    // class, without the 2.
    reg.RegisterExternalPropName(SMPModeloIntegracao2::ClassInfo(), QStringLiteral("Motoristas"),
                                 QStringLiteral("[ArrayItemName=\"MotoristaModeloIntegracao\"]"));
    // The items are plain points; SMPPontoReprogramacaoModeloIntegracao2 derives from the same
    // point class but is registered under its own XML name.
    reg.RegisterExternalPropName(SMPModeloIntegracao2::ClassInfo(), QStringLiteral("Pontos"),
                                 QStringLiteral("[ArrayItemName=\"SMPPontoModeloIntegracao\"]"));
    // The property name is a plural that cannot be derived from the item name, so both have to be
    // spelt out.
    reg.RegisterExternalPropName(SMPModeloIntegracao2::ClassInfo(), QStringLiteral("Rastreadores"),
                                 QStringLiteral("[ArrayItemName=\"RastreadorModeloIntegracao\"]"));
    reg.RegisterExternalPropName(SMPModeloIntegracao2::ClassInfo(), QStringLiteral("Veiculos"),
                                 QStringLiteral("[ArrayItemName=\"VeiculoModeloIntegracao\"]"));
    reg.RegisterXSClass(SMPModeloIntegracao::ClassInfo(), ns(wsdl::Modelo),
                        QStringLiteral("SMPModeloIntegracao"));
    // Item class of the ListaSMPPlanoViagem array in the search result, not of the filter array in
    // the request.
    reg.RegisterXSClass(SMPPlanoViagemModeloIntegracao2::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("SMPPlanoViagemModeloIntegracao2")),
                        QStringLiteral("SMPPlanoViagemModeloIntegracao2"),
                        QStringLiteral("SMPPlanoViagemModeloIntegracao"));
    reg.RegisterXSClass(SMPPlanoViagemModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("SMPPlanoViagemModeloIntegracao2")),
                        QStringLiteral("SMPPlanoViagemModeloIntegracao"));
    // Registered on its own; the property lists above do not refer to it by name.
    reg.RegisterXSClass(
        SMPPlanoViagemPontoInteresseModeloIntegracao2::ClassInfo(),
        ns(wsdl::ContractNamespaceOf("SMPPlanoViagemPontoInteresseModeloIntegracao2")),
        QStringLiteral("SMPPlanoViagemPontoInteresseModeloIntegracao2"),
        QStringLiteral("SMPPlanoViagemPontoInteresseModeloIntegracao"));
    reg.RegisterXSClass(
        SMPPlanoViagemPontoInteresseModeloIntegracao::ClassInfo(),
        ns(wsdl::ContractNamespaceOf("SMPPlanoViagemPontoInteresseModeloIntegracao2")),
        QStringLiteral("SMPPlanoViagemPontoInteresseModeloIntegracao"));
    reg.RegisterXSClass(SMPPontoCargaModeloIntegracao2::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("SMPPontoCargaModeloIntegracao2")),
                        QStringLiteral("SMPPontoCargaModeloIntegracao2"),
                        QStringLiteral("SMPPontoCargaModeloIntegracao"));
    reg.RegisterXSClass(SMPPontoCargaModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("SMPPontoCargaModeloIntegracao2")),
                        QStringLiteral("SMPPontoCargaModeloIntegracao"));
    reg.RegisterXSClass(SMPPontoDocumentoSMPModeloIntegracao2::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("SMPPontoDocumentoSMPModeloIntegracao2")),
                        QStringLiteral("SMPPontoDocumentoSMPModeloIntegracao2"),
                        QStringLiteral("SMPPontoDocumentoSMPModeloIntegracao"));
    reg.RegisterXSClass(SMPPontoDocumentoSMPModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("SMPPontoDocumentoSMPModeloIntegracao2")),
                        QStringLiteral("SMPPontoDocumentoSMPModeloIntegracao"));
    // Has to precede SMPPontoReprogramacaoModeloIntegracao2 below, to keep the rule that a base
    // comes before the classes derived from it.
    reg.RegisterXSClass(SMPPontoModeloIntegracao2::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("SMPPontoModeloIntegracao2")),
                        QStringLiteral("SMPPontoModeloIntegracao2"),
                        QStringLiteral("SMPPontoModeloIntegracao"));
    reg.RegisterXSClass(SMPPontoModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("SMPPontoModeloIntegracao2")),
                        QStringLiteral("SMPPontoModeloIntegracao"));
    // Extends the point class with StatusPonto. Both are in Modelo, so inherited and added members
    // share one namespace.
    reg.RegisterXSClass(SMPPontoReprogramacaoModeloIntegracao2::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("SMPPontoReprogramacaoModeloIntegracao2")),
                        QStringLiteral("SMPPontoReprogramacaoModeloIntegracao2"),
                        QStringLiteral("SMPPontoReprogramacaoModeloIntegracao"));
    reg.RegisterXSClass(SMPPontoReprogramacaoModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("SMPPontoReprogramacaoModeloIntegracao2")),
                        QStringLiteral("SMPPontoReprogramacaoModeloIntegracao"));
    // Item class of the list returned by BuscaListaSMP.
    reg.RegisterXSClass(SMPResumidaModeloIntegracao2::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("SMPResumidaModeloIntegracao2")),
                        QStringLiteral("SMPResumidaModeloIntegracao2"),
                        QStringLiteral("SMPResumidaModeloIntegracao"));
    reg.RegisterXSClass(SMPResumidaModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("SMPResumidaModeloIntegracao2")),
                        QStringLiteral("SMPResumidaModeloIntegracao"));
    // Used in the two cargo results, as the item of their TiposCarga arrays.
    reg.RegisterXSClass(TipoCargaModeloIntegracao2::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("TipoCargaModeloIntegracao2")),
                        QStringLiteral("TipoCargaModeloIntegracao2"),
                        QStringLiteral("TipoCargaModeloIntegracao"));
    reg.RegisterXSClass(TipoCargaModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("TipoCargaModeloIntegracao2")),
                        QStringLiteral("TipoCargaModeloIntegracao"));
    reg.RegisterXSClass(VeiculoModeloIntegracao2::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("VeiculoModeloIntegracao2")),
                        QStringLiteral("VeiculoModeloIntegracao2"),
                        QStringLiteral("VeiculoModeloIntegracao"));
    reg.RegisterXSClass(VeiculoModeloIntegracao::ClassInfo(),
                        ns(wsdl::ContractNamespaceOf("VeiculoModeloIntegracao2")),
                        QStringLiteral("VeiculoModeloIntegracao"));
    // From here on come the results. Those of the searches, of CancelaSMP and of FinalizaSMP
    // derive directly from RetornoModelo2 and so carry errors, but no warning or success messages.
    reg.RegisterXSClass(RetornoBuscaListaSMP2::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoBuscaListaSMP2"),
                        QStringLiteral("RetornoBuscaListaSMP"));
    // The property and the item are named quite differently here, ListaResumidaSMPs and
    // SMPResumidaModeloIntegracao; the first follows the property list, the second the item class.
    reg.RegisterExternalPropName(RetornoBuscaListaSMP2::ClassInfo(),
                                 QStringLiteral("ListaResumidaSMPs"),
                                 QStringLiteral("[ArrayItemName=\"SMPResumidaModeloIntegracao\"]"));
    reg.RegisterXSClass(RetornoBuscaListaSMP::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoBuscaListaSMP"));
    // Holds one SMP object and not an array, so no item name is registered for it.
    reg.RegisterXSClass(RetornoBuscaSMP2::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoBuscaSMP2"), QStringLiteral("RetornoBuscaSMP"));
    reg.RegisterXSClass(RetornoBuscaSMP::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoBuscaSMP"));
    reg.RegisterXSClass(RetornoBuscaSMPPlanoViagem2::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoBuscaSMPPlanoViagem2"),
                        QStringLiteral("RetornoBuscaSMPPlanoViagem"));
    // The item is the trip plan class; the filter class is the item of the request's array.
    reg.RegisterExternalPropName(
        RetornoBuscaSMPPlanoViagem2::ClassInfo(), QStringLiteral("ListaSMPPlanoViagem"),
        QStringLiteral("[ArrayItemName=\"SMPPlanoViagemModeloIntegracao\"]"));
    reg.RegisterXSClass(RetornoBuscaSMPPlanoViagem::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoBuscaSMPPlanoViagem"));
    reg.RegisterXSClass(RetornoBuscaTipoCarga2::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoBuscaTipoCarga2"),
                        QStringLiteral("RetornoBuscaTipoCarga"));
    // Only the array TiposCarga needs an entry; the property TipoCarga of the same class is not
    // declared with an array type.
    reg.RegisterExternalPropName(RetornoBuscaTipoCarga2::ClassInfo(), QStringLiteral("TiposCarga"),
                                 QStringLiteral("[ArrayItemName=\"TipoCargaModeloIntegracao\"]"));
    reg.RegisterXSClass(RetornoBuscaTipoCarga::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoBuscaTipoCarga"));
    reg.RegisterXSClass(RetornoBuscaTiposCarga2::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoBuscaTiposCarga2"),
                        QStringLiteral("RetornoBuscaTiposCarga"));
    // Repeats the entry of the singular result, because item names belong to a class and these two
    // do not inherit from each other.
    reg.RegisterExternalPropName(RetornoBuscaTiposCarga2::ClassInfo(), QStringLiteral("TiposCarga"),
                                 QStringLiteral("[ArrayItemName=\"TipoCargaModeloIntegracao\"]"));
    reg.RegisterXSClass(RetornoBuscaTiposCarga::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoBuscaTiposCarga"));
    // Adds SMPCancelada to the base's members; the result of FinalizaSMP has SMPFinalizada in its
    // place.
    reg.RegisterXSClass(RetornoCancelaSMP2::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoCancelaSMP2"), QStringLiteral("RetornoCancelaSMP"));
    reg.RegisterXSClass(RetornoCancelaSMP::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoCancelaSMP"));
    reg.RegisterXSClass(RetornoFinalizaSMP2::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoFinalizaSMP2"),
                        QStringLiteral("RetornoFinalizaSMP"));
    reg.RegisterXSClass(RetornoFinalizaSMP::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoFinalizaSMP"));
    // Middle class of the chain, adding warnings and successes to the errors of RetornoModelo2. It
    // stands here, ahead of the five results derived from it, which fill the rest of this
    // function.
    reg.RegisterXSClass(RetornoMensagemModelo2::ClassInfo(), ns(wsdl::ModeloRetorno),
                        QStringLiteral("RetornoMensagemModelo2"),
                        QStringLiteral("RetornoMensagemModelo"));
    // Both lists added by this class use the same array type and item name, but each property
    // still needs its own entry.
    reg.RegisterExternalPropName(RetornoMensagemModelo2::ClassInfo(),
                                 QStringLiteral("MensagensAviso"),
                                 QStringLiteral("[ArrayItemName=\"RetornoMensagem\"]"));
    reg.RegisterExternalPropName(RetornoMensagemModelo2::ClassInfo(),
                                 QStringLiteral("MensagensSucesso"),
                                 QStringLiteral("[ArrayItemName=\"RetornoMensagem\"]"));
    reg.RegisterXSClass(RetornoMensagemModelo::ClassInfo(), ns(wsdl::ModeloRetorno),
                        QStringLiteral("RetornoMensagemModelo"));
    // Has the same properties as the result of InsereSMP: AnoSMP, IdSMP and NumeroSMP beside the
    // messages.
    reg.RegisterXSClass(RetornoReprogramaSMP2::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoReprogramaSMP2"),
                        QStringLiteral("RetornoReprogramaSMP"));
    reg.RegisterXSClass(RetornoReprogramaSMP::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoReprogramaSMP"));
    // Carries AnoSMP and NumeroSMP but no IdSMP, as does the result of InserePreSMP.
    reg.RegisterXSClass(RetornoAtualizaPreSMPCarregamento2::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoAtualizaPreSMPCarregamento2"),
                        QStringLiteral("RetornoAtualizaPreSMPCarregamento"));
    reg.RegisterXSClass(RetornoAtualizaPreSMPCarregamento::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoAtualizaPreSMPCarregamento"));
    // Has no members beyond the inherited ones, but needs its own registration because its XML
    // name and namespace differ from those of its base.
    reg.RegisterXSClass(RetornoInserePontoSMP2::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoInserePontoSMP2"),
                        QStringLiteral("RetornoInserePontoSMP"));
    reg.RegisterXSClass(RetornoInserePontoSMP::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoInserePontoSMP"));
    // Both this class and its element class use NegocioRetorno, matching the result entry of
    // InserePreSMP. Grouping them with the others in Retorno would break that match.
    reg.RegisterXSClass(RetornoInserePreSMP2::ClassInfo(), ns(wsdl::NegocioRetorno),
                        QStringLiteral("RetornoInserePreSMP2"),
                        QStringLiteral("RetornoInserePreSMP"));
    reg.RegisterXSClass(RetornoInserePreSMP::ClassInfo(), ns(wsdl::NegocioRetorno),
                        QStringLiteral("RetornoInserePreSMP"));
    reg.RegisterXSClass(RetornoInsereSMP2::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoInsereSMP2"), QStringLiteral("RetornoInsereSMP"));
    reg.RegisterXSClass(RetornoInsereSMP::ClassInfo(), ns(wsdl::Retorno),
                        QStringLiteral("RetornoInsereSMP"));
}

} // namespace

// May be called several times; each call needs its own Finalize. The first one fills both
// registries, and later ones just raise the count.
void Initialize()
{
    // The test sees the count before it is raised: the first call reads 0, leaves 1 and registers,
    // the second reads 1, leaves 2 and returns.
    if (initCount++ > 0)
        return;
    registerInterface();
    registerTypes();
}

// Undoes Initialize when the last user is done. After that the count is 0 again, so a later
// Initialize registers everything anew.
void Finalize()
{
    // The zero test comes first and stops the decrement, so an extra call cannot take the count
    // below zero. After two Initialize calls, the first Finalize goes from 2 to 1 and returns, the
    // second reaches 0 and goes on, and a third returns at once.
    if (initCount == 0 || --initCount > 0)
        return;
    // The interface goes first, since its parameters and results refer to the arrays and classes
    // removed after it.
    InvRegistry().UnRegisterInterface(ISMP());
    TRemotableClassRegistry& reg = RemClassRegistry();
    // Calling the stored function returns the same static description that was registered, so the
    // entry is found by the original object and not by a copy.
    for (auto typeInfo : ArrayTypes)
        reg.UnRegisterXSInfo(typeInfo());
    // Only the classes are listed for removal; the item names set with RegisterExternalPropName
    // have no separate call here.
    for (auto classInfo : TypeClasses)
        reg.UnRegisterXSClass(classInfo());
    for (auto classInfo : ElementClasses)
        reg.UnRegisterXSClass(classInfo());
}

} // namespace ApisulLog
