// The thirteen web-service units as the registries receive them: the inventory read back from the
// registries, the Apisul unit in detail, and registration at load and unload of the module.
#include "host/ModuleLoader.h"
#include "platform/soap/InvRegistry.h"
#include "platform/soap/RemClassRegistry.h"
#include "services/ApisulLog.h"
#include "services/InvoiceCareServices1.h"
#include "services/ServiceUnits.h"
#include "services/U_AverbacaoSeguroATM.h"
#include "services/U_RoterizacaoVisilogWS.h"
#include "services/WSCTe.h"
#include "services/WSCargas.h"
#include "services/WSIntegracaoRavex.h"
#include "services/WSIntegracaoSafeTrace.h"
#include "services/WSMDFe.h"
#include "services/WSNFe.h"
#include "services/WS_CEP.h"
#include "services/WS_MDE.h"
#include "services/WS_PamCard.h"

#include <gtest/gtest.h>

namespace {

// Prefix that .NET data contracts put before a CLR namespace to form the XML namespace. The Apisul
// tests append the rest, so DataContract + "ApisulLog.Integracao.Modelo" is the namespace expected
// for the request classes.
const QString DataContract = QStringLiteral("http://schemas.datacontract.org/2004/07/");

// Compares both registries with nothing at all, so a leftover from an earlier test counts as a
// failure here too. The tests use it before they register and after they finalize, because the
// registries outlive a single test.
bool registriesEmpty()
{
    return InvRegistry().Count() == 0 && RemClassRegistry().Entries().isEmpty();
}

// What one interface entry must look like once its unit is registered. The GUID is the lookup key,
// and the other fields are compared with the entry found under it.
struct InterfaceRow
{
    QString name;
    QString guid;
    // Number of entries in the interface's method list. It checks the size alone; names and order
    // are left to MethodsInSlotOrder.
    int methods;
    QString namespaceURI;
    QString encoding;
    // The template as registered, with %operationName% still in it. The entry's hasSOAPAction flag
    // is derived from this text as well, so the two can't disagree in a row.
    QString action; // empty: none
    bool document;
};

// One unit with its own pair of registration functions and the totals it must add to the
// registries. The totals hold for the unit alone, since each row is finalized before the next one
// is initialized.
struct UnitRow
{
    // Must equal the UnitName stored in the interface metadata, and also labels the failure
    // messages through SCOPED_TRACE.
    const char* unit;
    void (*initialize)();
    void (*finalize)();
    QList<InterfaceRow> interfaces;
    // Compared with ClassCount, while types goes with InfoCount and names with
    // ExternalPropNameCount. These are three separate totals in the class registry, so a type
    // registered as a class shows up as two wrong numbers.
    int classes;
    int types;
    int names;
};

TEST(ServiceRegistrationsTest, InventoryOfEveryUnitReadBackFromTheRegistries)
{
    const QString tempuri = QStringLiteral("http://tempuri.org/");
    // The sums over these rows return as literals in later tests: 15 interfaces, 94 classes (88 +
    // 2 + 2 + 1 + 1), 14 types (9 + 1 + 2 + 1 + 1) and 13 names (12 + 1). Whoever adds a unit or
    // changes a total here must change those literals as well.
    const QList<UnitRow> units = {
        {"WSCargas",
         &WSCargas::Initialize,
         &WSCargas::Finalize,
         {{"ICargas", "{84AE44A1-D31A-3469-0250-07F89224BC94}", 101, tempuri, "utf-8",
           "http://tempuri.org/ICargas/%operationName%", true}},
         0,
         0,
         0},
        {"WSNFe",
         &WSNFe::Initialize,
         &WSNFe::Finalize,
         {{"INFe", "{962A44B6-80C1-3A54-84D7-09A893F36BCC}", 34, tempuri, "utf-8",
           "http://tempuri.org/INFe/%operationName%", true}},
         0,
         0,
         0},
        {"WSCTe",
         &WSCTe::Initialize,
         &WSCTe::Finalize,
         {{"ICTe", "{34419398-8DEB-8BCA-3692-08ABF2F5E622}", 42, tempuri, "utf-8",
           "http://tempuri.org/ICTe/%operationName%", true}},
         0,
         0,
         0},
        {"WSMDFe",
         &WSMDFe::Initialize,
         &WSMDFe::Finalize,
         {{"IMDFe", "{5C66A51F-2581-396D-29FE-2EF0CA825275}", 11, tempuri, "utf-8",
           "http://tempuri.org/IMDFe/%operationName%", true}},
         0,
         0,
         0},
        {"ApisulLog",
         &ApisulLog::Initialize,
         &ApisulLog::Finalize,
         {{"ISMP", "{5B2B023F-CFF0-626F-907F-6461A5C8AB92}", 12, tempuri, "utf-8",
           "http://tempuri.org/ISMP/%operationName%", true}},
         88,
         9,
         12},
        {"WSIntegracaoRavex",
         &WSIntegracaoRavex::Initialize,
         &WSIntegracaoRavex::Finalize,
         {{"SiviraFullWebServiceSoap", "{E24CA0A5-92F0-51BF-1AA6-0E95E3A55D99}", 27,
           "urn:wsdl-pending:WSIntegracaoRavex", "utf-8",
           "urn:wsdl-pending:WSIntegracaoRavex%operationName%", true},
          {"SiviraFullWebServiceHttpGet", "{B967EE7D-5068-8102-A688-E873E4CF59D9}", 11,
           "urn:wsdl-pending:WSIntegracaoRavex", "utf-8", "", false},
          {"SiviraFullWebServiceHttpPost", "{6C49A10C-1583-6431-6EDC-3E776CC236E0}", 11,
           "urn:wsdl-pending:WSIntegracaoRavex", "utf-8", "", false}},
         2,
         0,
         0},
        {"WS_PamCard",
         &WS_PamCard::Initialize,
         &WS_PamCard::Finalize,
         {{"WSTransacional", "{A6A849BF-5D18-B19D-674A-39B261FB9539}", 1,
           "urn:wsdl-pending:WS_PamCard", "", "", true}},
         2,
         1,
         1},
        {"U_AverbacaoSeguroATM",
         &U_AverbacaoSeguroATM::Initialize,
         &U_AverbacaoSeguroATM::Finalize,
         {{"ATMWebSvrPortType", "{7B838219-78E4-EEC2-9CDB-E58C0CBE8435}", 7, "urn:ATMWebSvr",
           "ISO-8859-1", "urn:ATMWebSvr#%operationName%", false}},
         0,
         0,
         0},
        {"WSIntegracaoSafeTrace",
         &WSIntegracaoSafeTrace::Initialize,
         &WSIntegracaoSafeTrace::Finalize,
         {{"LeitorCarnesWS", "{A48CE8A4-A109-2C0F-7C19-6F8A7CD753CD}", 1,
           "urn:wsdl-pending:WSIntegracaoSafeTrace", "utf-8", "", true}},
         0,
         0,
         0},
        {"U_RoterizacaoVisilogWS",
         &U_RoterizacaoVisilogWS::Initialize,
         &U_RoterizacaoVisilogWS::Finalize,
         {{"VisiLog_Rotas_PRO_WSSoap", "{9077118E-58D1-808B-0617-66BCB229FBDB}", 3,
           "urn:wsdl-pending:U_RoterizacaoVisilogWS", "utf-8",
           "urn:wsdl-pending:U_RoterizacaoVisilogWS%operationName%", true}},
         0,
         0,
         0},
        {"InvoiceCareServices1",
         &InvoiceCareServices1::Initialize,
         &InvoiceCareServices1::Finalize,
         {{"InvoiceCareServicesSoap", "{FD8528D2-28B5-6B58-DB7B-2B480F856475}", 2,
           "urn:wsdl-pending:InvoiceCareServices1", "utf-8",
           "urn:wsdl-pending:InvoiceCareServices1%operationName%", true}},
         0,
         2,
         0},
        {"WS_CEP",
         &WS_CEP::Initialize,
         &WS_CEP::Finalize,
         {{"ISDMCep", "{FBC15975-7967-BAC4-3087-4AD43087F34B}", 9, "urn:U_SDM-ISDMCep", "UTF-8",
           "urn:U_SDM-ISDMCep#%operationName%", false}},
         1,
         1,
         0},
        {"WS_MDE",
         &WS_MDE::Initialize,
         &WS_MDE::Finalize,
         {{"ISDM", "{6607CE3B-B9F4-6F4A-23F9-A2B5F01AC181}", 9, "urn:U_SDM-ISDM", "UTF-8",
           "urn:U_SDM-ISDM#%operationName%", false}},
         1,
         1,
         0},
    };
    // The counts below are absolute, so the test can start only from empty registries. An ASSERT
    // that fails inside the loop returns before finalize and leaves its unit registered, which
    // then makes this kind of check fail in later tests too.
    ASSERT_TRUE(registriesEmpty());
    for (const UnitRow& row : units) {
        SCOPED_TRACE(row.unit);
        row.initialize();
        // Comparing the exact count first means that the lookups below also prove there is no
        // extra interface: as many entries as rows, and every row found. WSIntegracaoRavex must
        // give 3 here, the other units 1.
        ASSERT_EQ(InvRegistry().Count(), row.interfaces.size());
        for (const InterfaceRow& expected : row.interfaces) {
            SCOPED_TRACE(expected.name.toStdString());
            // The entry belongs to the registry and is read before finalize removes the
            // registration. A null result ends the test at the next line, since the checks after
            // it dereference the pointer.
            const TInterfaceEntry* entry = InvRegistry().FindByGUID(QUuid(expected.guid));
            ASSERT_NE(entry, nullptr);
            // Compares addresses, not contents: both lookups must lead to the same entry, so a
            // second entry under the same name would be noticed.
            EXPECT_EQ(entry, InvRegistry().FindByName(expected.name));
            EXPECT_EQ(entry->intf->UnitName(), QLatin1String(row.unit));
            EXPECT_EQ(entry->intf->Methods().size(), expected.methods);
            EXPECT_EQ(entry->namespaceURI, expected.namespaceURI);
            EXPECT_EQ(entry->encoding, expected.encoding);
            EXPECT_EQ(entry->hasSOAPAction, !expected.action.isEmpty());
            EXPECT_EQ(entry->soapAction, expected.action);
            EXPECT_EQ(entry->IsDocument(), expected.document);
        }
        EXPECT_EQ(RemClassRegistry().ClassCount(), row.classes);
        EXPECT_EQ(RemClassRegistry().InfoCount(), row.types);
        EXPECT_EQ(RemClassRegistry().ExternalPropNameCount(), row.names);
        // Finalizing inside the loop keeps the counts per unit. Without it the second row would
        // find two interfaces where it expects one.
        row.finalize();
        EXPECT_TRUE(registriesEmpty());
    }
}

// Reads the method names back in the order in which the metadata holds them and compares them as
// one string. A missing, added, renamed or moved method therefore changes the text, which a
// comparison of counts would not show for a swap.
TEST(ServiceRegistrationsTest, MethodsInSlotOrder)
{
    // Registers all units at once, because the checks below look at interfaces from several of
    // them. It has to come first: the lambda dereferences the result of FindByName directly.
    services::InitializeServiceUnits();
    auto methods = [](const QString& intf) {
        QStringList names;
        for (const TIntfMethEntry& m : InvRegistry().FindByName(intf)->intf->Methods())
            names << m.name;
        return names.join(QLatin1Char(' '));
    };
    EXPECT_EQ(methods("ISMP"),
              "InsereSMP BuscaSMP BuscaListaSMP CancelaSMP InserePontoSMP FinalizaSMP "
              "BuscaTiposCarga BuscaTipoCarga BuscaSMPPlanoViagem AtualizaPreSMPCarregamento "
              "ReprogramaSMP InserePreSMP");
    EXPECT_EQ(methods("IMDFe"),
              "BuscarMDFes BuscarMDFesPorCarga BuscarMDFesPorPeriodo BuscarMDFePorProtocolo "
              "SolicitarEncerramentoMDFePorChaveCTe EnviarArquivoXMLMDFe "
              "ConsultaStatusMDFePorChaveCTe SolicitarEmissaoMDFe BuscarMDFesPorMDFeManual "
              "EnviarMDFeAquaviario AtualizarSituacaoMDFeAquaviario");
    EXPECT_EQ(methods("ISDMCep"), "AS_ApplyUpdates AS_GetRecords AS_DataRequest "
                                  "AS_GetProviderNames AS_GetParams AS_RowRequest AS_Execute "
                                  "ConsultaCep ConsultaEndereco");
    EXPECT_EQ(methods("ISDM"), "AS_ApplyUpdates AS_GetRecords AS_DataRequest AS_GetProviderNames "
                               "AS_GetParams AS_RowRequest AS_Execute XmlArmazenado "
                               "ConsultaNotasDestinadas");
    // The two bindings are compared with each other and not with a written list. Together with the
    // inventory, which expects 11 methods for each, this proves that they match, but not what the
    // methods are called.
    EXPECT_EQ(methods("SiviraFullWebServiceHttpGet"), methods("SiviraFullWebServiceHttpPost"));
    EXPECT_EQ(methods("ATMWebSvrPortType"),
              "averbaCTe averbaCTe20 averbaNFe averbaNFe20 averbaATM listaErros AddBackMail");
    // With 101 methods the whole list isn't spelled out. Positions 0, 50 and 100 are sampled
    // instead: a method inserted or removed in the first half shifts the one at 50, and a change
    // at either end shows in first or last. A swap between two other positions goes unnoticed.
    const QList<TIntfMethEntry>& cargas = InvRegistry().FindByName("ICargas")->intf->Methods();
    EXPECT_EQ(cargas.first().name, "GerarEncaixeRetira");
    EXPECT_EQ(cargas[50].name, "InformarSinitroAvariaCarga");
    EXPECT_EQ(cargas.last().name, "AtualizarPrevisaoEntrega");
    const TIntfMethEntry* consultaEndereco =
        InvRegistry().FindByName("ISDMCep")->intf->Method("ConsultaEndereco");
    // The size is asserted before the index is used. Index 5 is the sixth of the seven parameters.
    ASSERT_EQ(consultaEndereco->params.size(), 7);
    EXPECT_EQ(consultaEndereco->params[5].name, "limit");
    EXPECT_EQ(consultaEndereco->params[5].type.kind, TPropKind::Integer);
    // Compares the address of the type info, so the result must refer to the very object that
    // WS_CEP hands out, not to an equal copy.
    EXPECT_EQ(consultaEndereco->result->typeInfo, &WS_CEP::typeinfo::CepStructArray());
    // Balances the initialization at the top, so that the next test finds the registries empty
    // again.
    services::FinalizeServiceUnits();
}

// Checks the details registered per method on top of the plain interface: the name and flags of
// the return value, and attributes of single parameters. These are looked up through the metadata
// object together with a method name.
TEST(ServiceRegistrationsTest, ApisulMethodsCarryReturnNamesAndParameterNamespaces)
{
    ApisulLog::Initialize();
    const TIntfMetaData& ismp = ApisulLog::ISMP();
    // Find gives a pointer that is dereferenced at once, so the unit must have been initialized
    // above. The reference is used only until Finalize at the end.
    const TInterfaceEntry& entry = *InvRegistry().Find(ismp);
    // One info record for each of the 12 methods that the inventory expects of ISMP.
    ASSERT_EQ(entry.methodInfos.size(), 12);
    for (const TIntfMethEntry& m : ismp.Methods()) {
        SCOPED_TRACE(m.name.toStdString());
        // The return name is the method name plus "Result", so InsereSMP gives InsereSMPResult.
        // The parameter table below uses that name to reach the attributes of a return value.
        EXPECT_EQ(InvRegistry().ReturnName(ismp, m.name), m.name + "Result");
        // Compares the whole flag value: both flags must be set and no others. The smp parameter
        // further down differs, as it carries ioNillable alone.
        EXPECT_EQ(InvRegistry().ReturnFlags(ismp, m.name), ioOptional | ioNillable);
        // Guards the two calls to first() that follow, which must not be made on an empty list.
        ASSERT_FALSE(m.params.isEmpty());
        EXPECT_EQ(m.params.first().name, "token");
        EXPECT_EQ(m.params.first().type.kind, TPropKind::Integer);
    }
    // One attribute lookup: the method, a parameter or return name, the attribute asked for and
    // the text it must give. Return values go through the same lookup as parameters, as the rows
    // with InsereSMPResult and InserePreSMPResult show.
    struct Param
    {
        QString method, param, attribute, value;
    };
    // The rows sample different namespaces on purpose. InsereSMP takes its parameter from Modelo
    // but its result from Modelo.Retorno, and InserePreSMP uses two Negocio namespaces, so one
    // namespace applied to the whole interface would fail.
    const QList<Param> params = {
        {"InsereSMP", "smp", "Namespace", DataContract + "ApisulLog.Integracao.Modelo"},
        {"BuscaSMP", "buscaSMPModeloIntegracao", "Namespace",
         DataContract + "ApisulLog.Integracao.Modelo.Chamada"},
        {"InserePontoSMP", "listPontoSMP", "ArrayItemName", "SMPPontoModeloIntegracao"},
        {"InserePontoSMP", "idSMP", "Namespace", ""},
        {"InserePreSMP", "preSMP", "Namespace",
         DataContract + "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP"},
        {"InsereSMP", "InsereSMPResult", "Namespace",
         DataContract + "ApisulLog.Integracao.Modelo.Retorno"},
        {"InserePreSMP", "InserePreSMPResult", "Namespace",
         DataContract + "ApisulLog.Negocio.Integracao.Modelo.Retorno"},
        {"BuscaListaSMP", "token", "Namespace", ""},
    };
    for (const Param& p : params)
        EXPECT_EQ(InvRegistry().ParamAttribute(ismp, p.method, p.param, p.attribute), p.value)
            << p.method.toStdString() << "." << p.param.toStdString();
    EXPECT_EQ(InvRegistry().ParamFlags(ismp, "InsereSMP", "smp"), ioNillable);
    EXPECT_EQ(InvRegistry().SOAPActionOf(ismp, "InsereSMP"), "http://tempuri.org/ISMP/InsereSMP");
    ApisulLog::Finalize();
}

// Turns the properties a class declares itself into text, one per line: name, kind, index and, for
// object kinds, the class name. Motoristas becomes "Motoristas array of objects 5
// MotoristaModeloIntegracao2". Inherited properties are left out, so a derived class lists just
// what it adds, and the order of declaration is part of the comparison.
QString propertyTable(const TRemotableClass& cls)
{
    QStringList rows;
    // The first arg call fills %1 and %2 in one step, and the next two fill %3 and %4. objectClass
    // is tested before it is called, because simple kinds such as string have none; their row then
    // ends after the index.
    for (const TPropInfo& p : cls.OwnProperties())
        rows << QStringLiteral("%1 %2 %3%4")
                    .arg(p.name, PropKindName(p.kind))
                    .arg(p.index)
                    .arg(p.objectClass ? " " + p.objectClass().ClassName() : QString());
    return rows.join(QLatin1Char('\n'));
}

// Compares the published class information with written tables, one class in full and the others
// row by row. Nothing is registered here, since ClassInfo is asked directly and not through the
// registry.
TEST(ServiceRegistrationsTest, ApisulClassesFieldByFieldWithFlags)
{
    using namespace ApisulLog;
    EXPECT_EQ(propertyTable(SMPModeloIntegracao2::ClassInfo()),
              "AnoSMP SmallInt 1\n"
              "CNPJEmbarcador string 5\n"
              "CNPJTransportadora string 5\n"
              "DataInicioViagem TXSDateTime 1 TXSDateTime\n"
              "DocumentoControle string 5\n"
              "IdEmitenteEmbarcador Integer 1\n"
              "IdEmitenteTransportadora Integer 1\n"
              "IdRota Integer 5\n"
              "IdSMP Int64 1\n"
              "IdTipoOperacao SmallInt 1\n"
              "Manifesto string 5\n"
              "Motoristas array of objects 5 MotoristaModeloIntegracao2\n"
              "NomeRota string 5\n"
              "NomeSolicitante string 5\n"
              "NumeroSMP Integer 1\n"
              "Observacao string 5\n"
              "Pontos array of objects 5 SMPPontoModeloIntegracao2\n"
              "Rastreadores array of objects 5 RastreadorModeloIntegracao2\n"
              "Status string 5\n"
              "Veiculos array of objects 5 VeiculoModeloIntegracao2");
    // Parents are compared by address, which works because ClassInfo refers to one object per
    // class.
    EXPECT_EQ(SMPModeloIntegracao2::ClassInfo().Parent(), &BaseModeloIntegracao2::ClassInfo());
    // The type class frees arrays and a date, so it brings its own destructor. The element class
    // derived from it adds nothing to free and declares none.
    EXPECT_TRUE(SMPModeloIntegracao2::ClassInfo().HasOwnDestructor());
    EXPECT_FALSE(SMPModeloIntegracao::ClassInfo().HasOwnDestructor());

    // Expected parent and own properties of one class. The reference member makes rows copyable
    // but not assignable, which is enough for a constant list that is only read.
    struct ClassRow
    {
        const TRemotableClass& cls;
        const TRemotableClass* parent;
        QString properties;
    };
    const QList<ClassRow> classes = {
        {RetornoMensagem2::ClassInfo(), &TRemotable::ClassInfo(),
         "Codigo Integer 1\nMensagem string 5"},
        {RetornoModelo2::ClassInfo(), &TRemotable::ClassInfo(),
         "MensagensErro array of objects 5 RetornoMensagem2\nTransacaoOk Boolean 1"},
        {RetornoMensagemModelo2::ClassInfo(), &RetornoModelo2::ClassInfo(),
         "MensagensAviso array of objects 5 RetornoMensagem2\n"
         "MensagensSucesso array of objects 5 RetornoMensagem2"},
        {RetornoInsereSMP2::ClassInfo(), &RetornoMensagemModelo2::ClassInfo(),
         "AnoSMP SmallInt 1\nIdSMP Int64 1\nNumeroSMP Integer 1"},
        {RetornoInserePreSMP2::ClassInfo(), &RetornoMensagemModelo2::ClassInfo(),
         "AnoSMP SmallInt 1\nNumeroSMP Integer 1"},
        {RetornoInserePontoSMP2::ClassInfo(), &RetornoMensagemModelo2::ClassInfo(), ""},
        {RetornoCancelaSMP2::ClassInfo(), &RetornoModelo2::ClassInfo(), "SMPCancelada Boolean 1"},
        {RetornoBuscaSMP2::ClassInfo(), &RetornoModelo2::ClassInfo(),
         "SMP object 5 SMPModeloIntegracao2"},
        {RetornoBuscaTipoCarga2::ClassInfo(), &RetornoModelo2::ClassInfo(),
         "TiposCarga array of objects 5 TipoCargaModeloIntegracao2\n"
         "TipoCarga object 5 TipoCargaModeloIntegracao2"},
        {BuscaSMPModeloIntegracao2::ClassInfo(), &TRemotable::ClassInfo(),
         "AnoSMP SmallInt 1\nIdSMP Int64 1\nNumeroSMP Integer 1"},
        {BuscaSMPPlanoViagemModeloIntegracao2::ClassInfo(), &TRemotable::ClassInfo(),
         "BuscaSMPPlanoViagem array of objects 5 FiltroBuscaSMPPlanoViagem2"},
        {BuscaTiposCargaModeloIntegracao2::ClassInfo(), &TRemotable::ClassInfo(),
         "TipoCarga string 5"},
        {SMPPontoReprogramacaoModeloIntegracao2::ClassInfo(),
         &SMPPontoModeloIntegracao2::ClassInfo(), "StatusPonto string 5"},
    };
    for (const ClassRow& row : classes) {
        SCOPED_TRACE(row.cls.ClassName().toStdString());
        EXPECT_EQ(row.cls.Parent(), row.parent);
        EXPECT_EQ(propertyTable(row.cls), row.properties);
        // The expectation is derived from the property text: a class that holds an object, an
        // array of objects or a TXSDateTime must have its own destructor, and other classes must
        // not. RetornoModelo2 has "array of objects" and so expects true; RetornoInsereSMP2 adds
        // three numbers and expects false, although its base class has one. The search is
        // case-sensitive, and no class name in the table contains "object" in lower case.
        EXPECT_EQ(row.cls.HasOwnDestructor(),
                  row.properties.contains("object") || row.properties.contains("TXSDateTime"));
    }
}

// Checks the mapping between C++ class names and XML names in both directions. A type class ends
// in 2 and has an XML name without it; the element class derived from it already bears the XML
// name.
TEST(ServiceRegistrationsTest, ApisulClassesUnderTheirXmlNames)
{
    using namespace ApisulLog;
    ApisulLog::Initialize();
    const TRemotableClassRegistry& reg = RemClassRegistry();
    const QString modelo = DataContract + "ApisulLog.Integracao.Modelo";
    const QString retorno = DataContract + "ApisulLog.Integracao.Modelo.Retorno";

    // The lookup by class gives the entry with both names: name is the C++ one, while XmlName
    // drops the 2.
    const TRemRegEntry* type = reg.FindClass(SMPModeloIntegracao2::ClassInfo());
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->namespaceURI, modelo);
    EXPECT_EQ(type->name, "SMPModeloIntegracao2");
    EXPECT_EQ(type->XmlName(), "SMPModeloIntegracao");
    // This class is already called what the XML expects, so its entry needs no external name.
    const TRemRegEntry* element = reg.FindClass(SMPModeloIntegracao::ClassInfo());
    EXPECT_EQ(element->name, "SMPModeloIntegracao");
    EXPECT_TRUE(element->externalName.isEmpty());
    EXPECT_EQ(SMPModeloIntegracao::ClassInfo().Parent(), &SMPModeloIntegracao2::ClassInfo());

    // By XML name: the type class comes first; the other namespace knows no such name.
    EXPECT_EQ(reg.FindXmlName(retorno, "RetornoInsereSMP")->cls, &RetornoInsereSMP2::ClassInfo());
    EXPECT_EQ(reg.FindXmlName(modelo, "RetornoInsereSMP"), nullptr);
    EXPECT_EQ(
        reg.FindXmlName(DataContract + "ApisulLog.Modelo.Retorno", "ArrayOfRetornoMensagem")->info,
        &typeinfo::ArrayOfRetornoMensagem());
    // This search takes no namespace, and two entries share the name. The next lookup adds the
    // namespace and must give the class ending in 2.
    EXPECT_EQ(reg.FindAllXmlName("RetornoInserePreSMP").size(), 2);
    EXPECT_EQ(reg.FindXmlName(DataContract + "ApisulLog.Negocio.Integracao.Modelo.Retorno",
                              "RetornoInserePreSMP")
                  ->cls,
              &RetornoInserePreSMP2::ClassInfo());

    // The XML element name that the items of one array property must have. It can differ from the
    // item class: Motoristas holds MotoristaModeloIntegracao2 objects but names its elements
    // MotoristaModeloIntegracao.
    struct ItemName
    {
        const TRemotableClass& cls;
        QString property, item;
    };
    const QList<ItemName> items = {
        {SMPModeloIntegracao2::ClassInfo(), "Motoristas", "MotoristaModeloIntegracao"},
        {SMPModeloIntegracao2::ClassInfo(), "Pontos", "SMPPontoModeloIntegracao"},
        {SMPModeloIntegracao2::ClassInfo(), "Rastreadores", "RastreadorModeloIntegracao"},
        {SMPModeloIntegracao2::ClassInfo(), "Veiculos", "VeiculoModeloIntegracao"},
        {RetornoModelo2::ClassInfo(), "MensagensErro", "RetornoMensagem"},
        // Inherited from the base class's registration.
        {RetornoInsereSMP2::ClassInfo(), "MensagensErro", "RetornoMensagem"},
        {RetornoInsereSMP2::ClassInfo(), "MensagensAviso", "RetornoMensagem"},
        {BuscaSMPPlanoViagemModeloIntegracao2::ClassInfo(), "BuscaSMPPlanoViagem",
         "FiltroBuscaSMPPlanoViagem"},
        {RetornoBuscaListaSMP2::ClassInfo(), "ListaResumidaSMPs", "SMPResumidaModeloIntegracao"},
    };
    for (const ItemName& i : items)
        EXPECT_EQ(reg.ArrayItemName(i.cls, i.property), i.item) << i.property.toStdString();
    ApisulLog::Finalize();
}

// Element classes that note when they are freed and whether their slot was nulled first.
QStringList freed;
// Wraps an element class so that its destructor leaves a trace in freed. It depends on the base
// destructor being virtual, because the owner deletes the items through base pointers; override
// makes the compiler check that.
template <class Base> struct Noting : Base
{
    Noting(QString name, std::function<bool()> slotNulled)
        : name(std::move(name)), slotNulled(std::move(slotNulled))
    {
    }
    // Runs before the base destructor, while both members still exist. slotNulled looks into the
    // owner, which is in the middle of its own destructor at that moment. An owner that deletes
    // first and clears the slot afterwards would add the suffix to the name.
    ~Noting() override { freed << name + (slotNulled() ? "" : " (slot still set)"); }
    QString name;
    std::function<bool()> slotNulled;
};

// Fills a request with noting items, deletes it and compares the recorded order. Setters run in a
// different order from the expected one, so the result can't simply follow the order of
// assignment.
TEST(ServiceRegistrationsTest, TheMonitoringRequestFreesItsArraysInOrderThenTheDate)
{
    using namespace ApisulLog;
    // The list is shared at namespace level, so entries from an earlier run in the same process,
    // as with repeated tests, must go first.
    freed.clear();
    // Records the order alone and doesn't look at its slot, unlike the array items.
    struct NotingDate : TXSDateTime
    {
        ~NotingDate() override { freed << "DataInicioViagem"; }
    };
    auto* smp = new SMPModeloIntegracao2;
    // Builds the check for one array position. The getter is kept as a member pointer and called
    // only when the item is freed, so it sees the array as it is then. The index must match the
    // item's place in the list passed to the setter.
    auto slot = [smp](auto list, int i) {
        return [smp, list, i] { return (smp->*list)()[i] == nullptr; };
    };
    smp->SetDataInicioViagem(new NotingDate);
    smp->SetVeiculos({new Noting<VeiculoModeloIntegracao2>(
        "Veiculo", slot(&SMPModeloIntegracao2::Veiculos, 0))});
    smp->SetPontos(
        {new Noting<SMPPontoModeloIntegracao2>("Ponto 1", slot(&SMPModeloIntegracao2::Pontos, 0)),
         new Noting<SMPPontoModeloIntegracao2>("Ponto 2", slot(&SMPModeloIntegracao2::Pontos, 1))});
    smp->SetMotoristas({new Noting<MotoristaModeloIntegracao2>(
        "Motorista", slot(&SMPModeloIntegracao2::Motoristas, 0))});
    smp->SetRastreadores({new Noting<RastreadorModeloIntegracao2>(
        "Rastreador", slot(&SMPModeloIntegracao2::Rastreadores, 0))});
    // Setting a property marks it as specified, while AnoSMP was never set and must stay unmarked.
    EXPECT_TRUE(smp->Pontos_Specified());
    EXPECT_FALSE(smp->AnoSMP_Specified());
    // Deleted by hand, because the destructor is what is being tested; the items passed to the
    // setters belong to the request and go with it.
    delete smp;
    // The two points must be freed in list order. An item whose slot was still set would appear
    // here with its suffix, so this one comparison covers both order and nulling.
    EXPECT_EQ(freed.join(", "),
              "Motorista, Ponto 1, Ponto 2, Rastreador, Veiculo, DataInicioViagem");
}

// Initialization is counted, so two calls register once and need two finalizations. The totals 15
// and 94 are the sums of the inventory table, not twice that.
TEST(ServiceRegistrationsTest, EachUnitCountsItsInitialisations)
{
    services::InitializeServiceUnits();
    services::InitializeServiceUnits();
    EXPECT_EQ(InvRegistry().Count(), 15);
    EXPECT_EQ(RemClassRegistry().ClassCount(), 94);
    services::FinalizeServiceUnits();
    EXPECT_EQ(InvRegistry().Count(), 15) << "the second initialisation still holds them";
    services::FinalizeServiceUnits();
    EXPECT_TRUE(registriesEmpty());
    services::FinalizeServiceUnits(); // one too many changes nothing
    // Shows that the surplus finalization left no debt: a counter that had dropped below zero
    // would swallow this call, and the count would stay 0 instead of 1.
    WS_CEP::Initialize();
    EXPECT_EQ(InvRegistry().Count(), 1);
    WS_CEP::Finalize();
    EXPECT_TRUE(registriesEmpty());
}

// Goes through the loader instead of calling the units, so registration must come from loading the
// module and removal from unloading it. Repeating it shows whether anything builds up or is lost
// over many cycles.
TEST(ServiceRegistrationsTest, HundredLoadsOfTheModuleRegisterAndUnregisterEverything)
{
    ASSERT_TRUE(registriesEmpty());
    for (int cycle = 0; cycle < 100; ++cycle) {
        // A new loader for each cycle, so no state is carried over in the loader itself.
        // MODULE_PATH is a macro that the build must define as a string literal.
        ModuleLoader loader{QStringLiteral(MODULE_PATH)};
        loader.Load();
        // The totals are the column sums of the inventory table. ASSERT stops at the first bad
        // cycle, whose number is in the message.
        ASSERT_EQ(InvRegistry().Count(), 15) << "cycle " << cycle;
        ASSERT_EQ(RemClassRegistry().ClassCount(), 94);
        ASSERT_EQ(RemClassRegistry().InfoCount(), 14);
        ASSERT_EQ(RemClassRegistry().ExternalPropNameCount(), 13);
        ASSERT_EQ(InvRegistry().FindByName("ISMP")->intf->UnitName(), "ApisulLog");
        // Unloaded explicitly, so that the registries can be checked while the loader object still
        // exists.
        loader.Unload();
        ASSERT_TRUE(registriesEmpty()) << "cycle " << cycle;
    }
}

} // namespace
