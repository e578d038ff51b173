// The WSDL generator: units generated from WSDL documents register exactly what the hand-written
// units register, and the naming rules hold for what those documents do not show.
#include "ApisulLogGenerated.h"
#include "ClientesGenerated.h"
#include "NomesGenerated.h"
#include "ProtocolosGenerated.h"
#include "VeiculosGenerated.h"
#include "WS_CEPGenerated.h"
#include "platform/soap/RegistryReport.h"
#include "platform/soap/SoapEnvelope.h"
#include "services/ApisulLog.h"
#include "services/WS_CEP.h"
#include "tools/wsdl2unit/Wsdl2Unit.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The report takes no argument and describes the registry as a whole, so it is taken while the
// unit is registered, and the unit is removed again before returning. Two calls in a row give two
// separate snapshots; without finalize() the first unit's lines would mix into the second report
// and upset the comparisons below.
QStringList reportOf(void (*initialize)(), void (*finalize)())
{
    initialize();
    const QStringList report = soap::RegistryReport();
    finalize();
    return report;
}

TEST(GeneratorTest, ApisulUnitFromItsWsdlRegistersWhatTheHandWrittenUnitDoes)
{
    const QStringList hand = reportOf(&ApisulLog::Initialize, &ApisulLog::Finalize);
    const QStringList generated =
        reportOf(&ApisulLogGenerated::Initialize, &ApisulLogGenerated::Finalize);
    // Joining the lines makes the order of registration count as well as the content, and lets
    // gtest print a line-by-line diff when two long reports differ.
    EXPECT_EQ(generated.join('\n').toStdString(), hand.join('\n').toStdString());
    // Equality alone would also hold for two empty reports; the count and the sample line rule
    // that out. They are checked on the hand-written report and carry over to the generated one
    // through the comparison above.
    EXPECT_EQ(hand.filter(QRegularExpression("^class ")).size(), 88);
    EXPECT_TRUE(hand.contains("  param info InserePontoSMP.listPontoSMP "
                              "[ArrayItemName=\"SMPPontoModeloIntegracao\"] flags 4"));
}

// The classes as the registry holds them, in registration order.
QStringList registeredClasses(const QStringList& report)
{
    // A line such as "class CepStruct (TRemotable) namespace ..." is split at its spaces, and
    // field 1, counted from 0, is CepStruct. Detail lines begin with two spaces, so a property
    // that is itself named class is not taken for a class line.
    QStringList classes;
    for (const QString& line : report)
        if (line.startsWith("class "))
            classes << line.section(' ', 1, 1);
    return classes;
}

// The classes as the unit's header declares them.
QStringList declaredClasses(const QString& header)
{
    QStringList classes;
    // MultilineOption lets ^ match at each line start instead of just at the start of the header.
    // Asking for " : public" after the name leaves out forward declarations, and a line beginning
    // with "enum class" does not match either.
    static const QRegularExpression declaration("^class (\\w+) : public",
                                                QRegularExpression::MultilineOption);
    for (auto it = declaration.globalMatch(header); it.hasNext();)
        classes << it.next().captured(1);
    return classes;
}

TEST(GeneratorTest, TypesAreRegisteredInTheOrderTheUnitDeclaresThem)
{
    // WSDL_DIR has to expand to a string literal, because the path is formed by joining adjacent
    // literals at compile time.
    QFile wsdl(QStringLiteral(WSDL_DIR "/ApisulLog.wsdl"));
    ASSERT_TRUE(wsdl.open(QIODevice::ReadOnly));
    // The generator runs here, inside the test, so the declared order is read from header text
    // produced just now and not from the generated unit compiled into the tests.
    const GeneratedUnit unit = GenerateUnit(wsdl.readAll(), UnitOptions{"ApisulLog", {}, {}, {}});
    const QStringList declared = declaredClasses(unit.header);
    // Stopping on a wrong count separates a pattern that no longer fits the header's form from a
    // real difference in order, which the next comparison reports.
    ASSERT_EQ(declared.size(), 88);
    // This ties the declaration order of the generated header to the registration order of the
    // hand-written unit. The order matters to the compiler too: a C++ class must be complete
    // before another can derive from it, so a header with a derived class ahead of its base would
    // not build.
    EXPECT_EQ(registeredClasses(reportOf(&ApisulLog::Initialize, &ApisulLog::Finalize))
                  .join(' ')
                  .toStdString(),
              declared.join(' ').toStdString());
    // Bases first: the results after the two classes they derive from.
    EXPECT_LT(declared.indexOf("RetornoModelo2"), declared.indexOf("RetornoMensagemModelo2"));
    EXPECT_LT(declared.indexOf("RetornoMensagemModelo2"), declared.indexOf("RetornoInsereSMP2"));
    EXPECT_LT(declared.indexOf("SMPPontoModeloIntegracao2"),
              declared.indexOf("SMPPontoReprogramacaoModeloIntegracao2"));
}

TEST(GeneratorTest, PostalCodeRpcDocumentGivesItsRecords)
{
    const QStringList hand = reportOf(&WS_CEP::Initialize, &WS_CEP::Finalize);
    const QStringList generated =
        reportOf(&WS_CEPGenerated::Initialize, &WS_CEPGenerated::Finalize);
    EXPECT_EQ(generated.join('\n').toStdString(), hand.join('\n').toStdString());
    // The sample lines cover a record class, one of its properties and the array type over the
    // record. The property reads "index none", in contrast to the "index 0x1 _Specified" that the
    // contract cases below expect of properties with a specified flag.
    EXPECT_TRUE(hand.contains("class CepStruct (TRemotable) namespace urn:ActionWebService name "
                              "CepStruct"));
    EXPECT_TRUE(hand.contains("  property bairro: WideString index none"));
    EXPECT_TRUE(hand.contains("type CepStructArray: array of CepStruct namespace "
                              "urn:ActionWebService name CepStructArray"));
}

// A document with what the two services' documents do not show: same-named types in two
// namespaces, a data set, an unqualified schema with an unbounded element, an enumeration.
const char* rulesWsdl = R"(<?xml version="1.0" encoding="utf-8"?>
<wsdl:definitions targetNamespace="urn:svc" xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/"
    xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/" xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:a="urn:a" xmlns:b="urn:b" xmlns:s="urn:svc">
  <wsdl:types>
    <xs:schema elementFormDefault="qualified" targetNamespace="urn:a">
      <xs:complexType name="Empresa"><xs:sequence>
        <xs:element minOccurs="0" name="Nome" nillable="true" type="xs:string"/>
        <xs:element minOccurs="0" name="Tipo" type="a:TipoEmpresa"/>
      </xs:sequence></xs:complexType>
      <xs:element name="Empresa" nillable="true" type="a:Empresa"/>
      <xs:simpleType name="TipoEmpresa"><xs:restriction base="xs:string">
        <xs:enumeration value="Matriz"/><xs:enumeration value="Filial"/>
      </xs:restriction></xs:simpleType>
      <xs:complexType name="ReturnDataset"><xs:sequence>
        <xs:element ref="xs:schema"/><xs:any/>
      </xs:sequence></xs:complexType>
      <xs:element name="ReturnDataset" nillable="true" type="a:ReturnDataset"/>
    </xs:schema>
    <xs:schema elementFormDefault="qualified" targetNamespace="urn:b">
      <xs:complexType name="Empresa"><xs:sequence>
        <xs:element minOccurs="0" name="Matriz" nillable="true" type="a:Empresa"/>
      </xs:sequence></xs:complexType>
      <xs:element name="Empresa" nillable="true" type="b:Empresa"/>
    </xs:schema>
    <xs:schema targetNamespace="urn:svc">
      <xs:complexType name="responseTO"><xs:sequence>
        <xs:element minOccurs="0" maxOccurs="unbounded" name="fields" nillable="true" type="xs:string"/>
        <xs:element minOccurs="0" name="when" type="xs:dateTime"/>
      </xs:sequence></xs:complexType>
    </xs:schema>
  </wsdl:types>
</wsdl:definitions>)";

TEST(GeneratorTest, NamingRulesOfTheUnits)
{
    // Empresa is needed four times: as type and element in urn:a, then as type and element in
    // urn:b. The first element keeps the plain name and its type becomes Empresa2; the second pair
    // goes on with Empresa3 for the type and Empresa4 for the element. The count runs across
    // namespaces because one header declares them all. Registration keeps the schema's own name
    // beside the class name, hence the trailing Empresa for Empresa3 and Empresa4.
    const GeneratedUnit unit = GenerateUnit(rulesWsdl, UnitOptions{"Rules", "RulesUnit", {}, {}});
    const QString& h = unit.header;
    const QString& c = unit.source;
    // The expected lines follow from the schema: minOccurs 0 gives SOAP_OPTIONAL, a missing
    // minOccurs means 1 and gives SOAP_REQUIRED, a complex type becomes a pointer and an unbounded
    // string element a QList. A failing entry prints the whole header, since contains() says
    // nothing about what was generated in its place.
    for (const char* expected : {
             "class Empresa2 : public TRemotable",       // the type of the first namespace
             "class Empresa : public Empresa2",          // its element
             "class Empresa3 : public TRemotable",       // the same name, numbered on
             "class Empresa4 : public Empresa3",         // its element, numbered too
             "    SOAP_OPTIONAL(Empresa2*, Matriz)",     // refers to its own namespace's class
             "class ReturnDataset2 : public TRemotable", // a data set: both classes from the base
             "class ReturnDataset : public TRemotable", "    SOAP_REQUIRED(QString, schema)",
             "enum class TipoEmpresa { Matriz, Filial };",
             "    SOAP_OPTIONAL(QList<QString>, fields)",
             "class responseTO : public TRemotable", // no element: the plain name
         })
        EXPECT_TRUE(h.contains(expected)) << expected << "\n" << h.toStdString();
    // The flags can be derived from the attributes. For fields, minOccurs 0 gives ioOptional,
    // maxOccurs unbounded gives ioUnbounded, nillable gives ioNillable, and the schema without
    // elementFormDefault, which means unqualified, gives ioUnqualified. Tipo sits in a qualified
    // schema and is not nillable, so ioOptional stands alone. The single field of ReturnDataset
    // shows that its xs:any adds no member.
    for (const char* expected : {
             "reg.RegisterXSClass(Empresa3::ClassInfo(), QStringLiteral(\"urn:b\"), "
             "QStringLiteral(\"Empresa3\"), QStringLiteral(\"Empresa\"));",
             "reg.RegisterXSClass(Empresa4::ClassInfo(), QStringLiteral(\"urn:b\"), "
             "QStringLiteral(\"Empresa4\"), QStringLiteral(\"Empresa\"));",
             "SOAP_DEFINE_CLASS(ReturnDataset, TRemotable, SOAP_FIELD(schema, ioRef).Xml())",
             "SOAP_PROP(fields, ioOptional | ioUnbounded | ioNillable | ioUnqualified)",
             "SOAP_PROP(Tipo, ioOptional).WithType(&typeinfo::TipoEmpresa())",
             "reg.RegisterExternalPropName(responseTO::ClassInfo(), QStringLiteral(\"fields\"), "
             "QStringLiteral(\"[ArrayItemName=\\\"fields\\\"]\"));",
             "TTypeInfo::Enum(QStringLiteral(\"TipoEmpresa\"), {QStringLiteral(\"Matriz\"), "
             "QStringLiteral(\"Filial\")})",
         })
        EXPECT_TRUE(c.contains(expected)) << expected << "\n" << c.toStdString();
    // The other element of responseTO is a list of strings held by value, so the xs:dateTime
    // element when is what calls for the macro.
    EXPECT_TRUE(h.contains("SOAP_OWNS_MEMBERS(responseTO)")) << "the date-time is owned";
}

// Units generated from small contracts of shapes real services use, compiled with the tests:
// each registers its types and a value of its main class survives a request written and read
// back (written again, it gives the same envelope).
struct ContractCase
{
    // Goes into the trace of each failure, as all cases run through the same assertions.
    const char* what;
    void (*initialize)();
    void (*finalize)();
    const TIntfMetaData& (*intf)();
    // The lambdas below return a unique_ptr to their own class, which std::function converts to
    // one to TRemotable. A plain function pointer, as used for the members above, would not accept
    // them.
    std::function<std::unique_ptr<TRemotable>()> make;
    QStringList inEnvelope; // parts of the request as written
    QStringList inReport;   // lines of the registrations
    // Left empty where the order is not checked. When filled, it is compared with the complete
    // list of registered classes, so a class left behind by another unit would fail the case.
    QStringList classOrder; // the classes in registration order, when it matters
};

TEST(GeneratorTest, ContractsOfRealServicesCompileAndRoundTrip)
{
    const QList<ContractCase> cases = {
        {"properties named after their types; serialization types; anonymous restriction",
         &ClientesGenerated::Initialize,
         &ClientesGenerated::Finalize,
         &ClientesGenerated::IClientes,
         [] {
             using namespace ClientesGenerated;
             auto c = std::make_unique<Cliente>();
             auto* endereco = new Endereco;
             endereco->SetLogradouro("Rua da Praia, 100");
             c->SetEndereco(endereco);
             c->SetSituacao(Situacao::Inativo);
             // Both properties have the type Situacao and get different values, so that an
             // exchange between them would show in the envelope.
             c->SetAnterior(Situacao::Ativo);
             // An Endereco with nothing set brings an empty nested object into the round trip. No
             // expected part names it, so it is covered by the comparison of the two envelopes.
             c->SetCobranca(new Endereco);
             c->SetId("5f0e1a3c-9b7d-4e2f-8a61-0c4d2b9e7f13");
             c->SetChave("00000000-0000-0000-0000-000000000001");
             // Letra is registered as an Integer, so 65 is expected in the envelope as a number
             // and not as the letter with that code.
             c->SetLetra(65);
             c->SetCodigo(999);
             return c;
         },
         {"<d1:Endereco><d1:Logradouro>Rua da Praia, 100</d1:Logradouro></d1:Endereco>",
          "<d1:Situacao>Inativo</d1:Situacao>", "<d1:Anterior>Ativo</d1:Anterior>",
          "<d1:Id>5f0e1a3c-9b7d-4e2f-8a61-0c4d2b9e7f13</d1:Id>", "<d1:Letra>65</d1:Letra>",
          "<d1:Codigo>999</d1:Codigo>"},
         {"  property Id: string index 0x1 _Specified",
          "  property Letra: Integer index 0x1 _Specified",
          "  property Codigo: SmallInt index 0x1 _Specified"},
         {}},
        {"types from imported and included schema files",
         &VeiculosGenerated::Initialize,
         &VeiculosGenerated::Finalize,
         &VeiculosGenerated::IVeiculos,
         [] {
             using namespace VeiculosGenerated;
             auto v = std::make_unique<Veiculo>();
             // Veiculo holds this object, and its expected report line ends in "destructor"; the
             // line of Placa, which is given just two texts here, has no such ending.
             auto* placa = new Placa;
             placa->SetNumero("IAB1C23");
             placa->SetUF("RS");
             v->SetPlaca(placa);
             v->SetEixos(3);
             return v;
         },
         {"<d1:Placa><d1:Numero>IAB1C23</d1:Numero><d1:UF>RS</d1:UF></d1:Placa>"},
         {"class Placa (TRemotable) namespace urn:veiculos name Placa",
          "class Veiculo (TRemotable) namespace urn:veiculos name Veiculo destructor"},
         {}},
        {"names that are not identifiers; a choice",
         &NomesGenerated::Initialize,
         &NomesGenerated::Finalize,
         &NomesGenerated::INomes,
         [] {
             using namespace NomesGenerated;
             auto n = std::make_unique<Nota>();
             // The XML names data-emissao and data_emissao would both become data_emissao in C++,
             // so the second one gets a trailing underscore. The same date is written in two
             // different formats to show which setter fills which element.
             n->Setdata_emissao("2026-12-15");
             n->Setdata_emissao_("15/12/2026");
             // Keywords such as class, default and new take a trailing underscore in C++ while the
             // envelope keeps the schema's name. The zero given to default is expected in the
             // envelope too: a value that was set is written even when it is zero.
             n->Setclass_("A");
             n->Setdefault_(0);
             n->Setnew_(true);
             // An element with the name of its own class also gets the underscore, since a C++
             // member function named like its class would be a constructor.
             n->SetNota_(7);
             // Enumerators that collide are numbered instead: the value a-b takes a_b, so the
             // value a_b becomes a_b2. That is why a_b2 is expected as <d1:tipo>a_b</d1:tipo>.
             n->Settipo(tipo_nota::a_b2);
             n->Setvalor(10);
             // The alternative cpf stays unset and is registered with a specified flag. The
             // expected part runs from tipo through valor to cnpj in one string, so nothing may be
             // written between them.
             n->Setcnpj("12345678000190");
             return n;
         },
         {"<d1:data-emissao>2026-12-15</d1:data-emissao>",
          "<d1:data_emissao>15/12/2026</d1:data_emissao>", "<d1:class>A</d1:class>",
          "<d1:default>0</d1:default>", "<d1:new>true</d1:new>", "<d1:Nota>7</d1:Nota>",
          "<d1:tipo>a_b</d1:tipo><d1:valor>10</d1:valor><d1:cnpj>12345678000190</d1:cnpj>"},
         {"  property data-emissao: string index 0x5 _Specified",
          "  property class: string index 0x5 _Specified", "  property valor: Integer index none",
          "  property cpf: string index 0x1 _Specified",
          "type tipo_nota: enumeration (a-b, a_b, new, default, 1) namespace urn:nomes-dados name "
          "tipo-nota"},
         {}},
        {"one name in two namespaces; a base declared after its derived class",
         &ProtocolosGenerated::Initialize,
         &ProtocolosGenerated::Finalize,
         &ProtocolosGenerated::IProtocolos,
         [] {
             using namespace ProtocolosGenerated;
             auto a = std::make_unique<Alfa2>();
             // Protocolos2 belongs to urn:antigo and Protocolos3 to urn:novo. In the envelope
             // Antigo therefore declares a further prefix, d2, for its Numero, while the Chave
             // inside Novo goes on using d1.
             auto* antigo = new Protocolos2;
             antigo->SetNumero(12);
             auto* novo = new Protocolos3;
             novo->SetChave("K-1");
             a->SetAntigo(antigo);
             a->SetNovo(novo);
             a->SetOrdem(1);
             return a;
         },
         {"<d1:Ordem>1</d1:Ordem>", "<d1:Antigo xmlns:d2=\"urn:antigo\"><d2:Numero>12</d2:Numero>",
          "<d1:Novo><d1:Chave>K-1</d1:Chave></d1:Novo>"},
         {"class Protocolos (Protocolos3) namespace urn:novo name Protocolos",
          "class Protocolos2 (TRemotable) namespace urn:antigo name Protocolos2 external "
          "Protocolos",
          "class Protocolos3 (TRemotable) namespace urn:novo name Protocolos3 external Protocolos"},
         {"Protocolos2", "Protocolos3", "Protocolos", "Zeta2", "Zeta", "Alfa2", "Alfa"}},
    };
    for (const ContractCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The types have to stay registered until the finalize() at the end of the pass, because
        // the report, the writing and the reading all happen in between.
        c.initialize();
        const QStringList report = soap::RegistryReport();
        for (const QString& line : c.inReport)
            EXPECT_TRUE(report.contains(line)) << line.toStdString() << "\n"
                                               << report.join('\n').toStdString();
        // Registration has to put Protocolos3 ahead of Protocolos, which derives from it; the
        // expected list fixes that order whatever the order in the schema is.
        if (!c.classOrder.isEmpty())
            EXPECT_EQ(registeredClasses(report).join(' ').toStdString(),
                      c.classOrder.join(' ').toStdString());
        std::vector<soap::TSOAPValue> args;
        args.push_back(soap::TSOAPValue::Object(c.make()));
        const QByteArray written = soap::WriteRequest(c.intf(), "Eco", args);
        // These checks are needed beside the round trip: an element dropped by the writer would be
        // missing from both envelopes, and the two would still be equal.
        for (const QString& part : c.inEnvelope)
            EXPECT_TRUE(written.contains(part.toUtf8())) << part.toStdString() << "\n"
                                                         << written.constData();
        std::vector<soap::TSOAPValue> read = soap::ReadRequest(c.intf(), "Eco", written);
        // Comparing the bytes of two envelopes avoids the need for an equality operator on the
        // generated classes. A value lost or changed while reading gives a different second
        // envelope.
        EXPECT_EQ(soap::WriteRequest(c.intf(), "Eco", read), written);
        c.finalize();
    }
}

// An rpc part typed with a simple type that is not an enumeration takes its base type.
TEST(GeneratorTest, RpcPartOfASimpleTypeIsItsBaseType)
{
    // Cep restricts xs:string by a length and Codigo restricts xs:int without any facet, so one
    // case covers a restriction with a rule of its own and the other a bare one. The operation has
    // no output message.
    const char* wsdl = R"(<definitions xmlns="http://schemas.xmlsoap.org/wsdl/"
    xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/"
    xmlns:t="urn:t" targetNamespace="urn:t">
  <types><xs:schema targetNamespace="urn:t">
    <xs:simpleType name="Cep"><xs:restriction base="xs:string"><xs:length value="8"/></xs:restriction></xs:simpleType>
    <xs:simpleType name="Codigo"><xs:restriction base="xs:int"/></xs:simpleType>
  </xs:schema></types>
  <message name="In"><part name="cep" type="t:Cep"/><part name="codigo" type="t:Codigo"/></message>
  <portType name="IConsulta"><operation name="Consulta"><input message="t:In"/></operation></portType>
  <binding name="B" type="t:IConsulta"><soap:binding style="rpc"/></binding>
</definitions>)";
    const GeneratedUnit unit = GenerateUnit(wsdl, UnitOptions{"Consulta", {}, {}, {}});
    // The part cep is resolved through t:Cep to xs:string and so to WideText, and codigo through
    // t:Codigo to xs:int and so to Integer. The closing std::nullopt stands where a result type
    // would, as the operation has no output.
    EXPECT_TRUE(unit.source.contains(
        "{QStringLiteral(\"Consulta\"), {{QStringLiteral(\"cep\"), "
        "TParamType::Scalar(TPropKind::WideText)}, {QStringLiteral(\"codigo\"), "
        "TParamType::Scalar(TPropKind::Integer)}}, std::nullopt}"))
        << unit.source.toStdString();
    // The search is case-sensitive, so the part name cep could not match by accident.
    EXPECT_FALSE(unit.header.contains("Cep")) << "no type of its own";
}

// Schema files: followed beside the document and below its folder, never elsewhere.
TEST(GeneratorTest, SchemaFilesAreReadOnlyFromTheDocumentsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The document's folder is wsdl, one level below the temporary directory. Fora.xsd is put in
    // the directory above it, so it does exist and "../Fora.xsd" must be refused for its place and
    // not because the file is missing.
    QDir(dir.path()).mkdir("wsdl");
    // ASSERT_TRUE returns from the function it stands in, here the lambda, so a failed open marks
    // the test as failed but does not end it.
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("Fora.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>");
    const auto wsdlImporting = [](const char* location) {
        return QByteArray("<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                          "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><types><xs:schema>"
                          "<xs:import schemaLocation=\"") +
               location + "\"/></xs:schema></types></definitions>";
    };
    // Three different refusals are told apart by their texts: a relative path that climbs out of
    // the folder, a location that is a URL or an absolute path, and a plain file name with no file
    // behind it.
    const QList<std::pair<QByteArray, std::string>> cases = {
        {wsdlImporting("../Fora.xsd"), "schema location ../Fora.xsd leads outside the WSDL "
                                       "document's folder"},
        {wsdlImporting("http://example.com/a.xsd"),
         "schema location http://example.com/a.xsd is not a file beside the WSDL document"},
        {wsdlImporting("/etc/hosts"), "schema location /etc/hosts is not a file beside the WSDL"},
        {wsdlImporting("Falta.xsd"), "schema Falta.xsd not found beside the WSDL document"},
    };
    for (const auto& [wsdl, message] : cases) {
        try {
            // The fifth option names the folder against which schema locations are resolved; the
            // other tests here leave it out because their documents import nothing or are not
            // expected to get that far.
            GenerateUnit(wsdl, UnitOptions{"U", {}, {}, {}, dir.filePath("wsdl")});
            // Reached when nothing was thrown. An exception of another type passes the handler
            // below and is reported by gtest as a failure of the test.
            ADD_FAILURE() << message;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(GeneratorTest, WhatItCannotReadIsAClearError)
{
    // Each entry gets one stage further than the one before: text that is not complete XML, then
    // well-formed XML with the wrong root, then a WSDL document whose operation refers to a
    // message that is not declared.
    QList<std::pair<QByteArray, std::string>> cases = {
        {"<definitions", "malformed WSDL at line 1"},
        {"<root/>", "not a WSDL 1.1 document"},
        {"<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\"><portType name=\"P\">"
         "<operation name=\"Op\"><input message=\"Missing\"/></operation></portType></definitions>",
         "message Missing not found"},
    };
    // Shapes the units cannot hold stop the generator, naming the construct.
    const auto withType = [](const char* content) {
        // The frame around the content is the same for each shape, so the content of Carga is what
        // decides the error. The namespace prefix xs is declared here for all of them.
        return QByteArray("<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                          "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><types><xs:schema "
                          "targetNamespace=\"urn:t\"><xs:complexType name=\"Carga\">") +
               content + "</xs:complexType></xs:schema></types></definitions>";
    };
    // The messages must name both the construct and the type that holds it. xs:any is refused in
    // Carga although ReturnDataset above is accepted with one, where it follows a reference to
    // xs:schema.
    const QList<std::pair<QByteArray, std::string>> shapes = {
        {withType("<xs:sequence><xs:element name=\"Destino\"><xs:complexType><xs:sequence>"
                  "<xs:element name=\"Cidade\" type=\"xs:string\"/></xs:sequence>"
                  "</xs:complexType></xs:element></xs:sequence>"),
         "element Destino of Carga has an anonymous complex type"},
        {withType("<xs:sequence><xs:element name=\"Peso\" type=\"xs:int\"/></xs:sequence>"
                  "<xs:attribute name=\"versao\" type=\"xs:string\"/>"),
         "attribute versao of Carga is not supported"},
        {withType("<xs:simpleContent><xs:extension base=\"xs:string\"/></xs:simpleContent>"),
         "simple content of Carga is not supported"},
        {withType("<xs:sequence><xs:any/></xs:sequence>"), "xs:any in Carga is not supported"},
        {withType("<xs:sequence><xs:group ref=\"g\"/></xs:sequence>"),
         "group reference g in Carga is not supported"},
    };
    cases.append(shapes);
    for (const auto& [wsdl, message] : cases) {
        try {
            GenerateUnit(wsdl, UnitOptions{"U", {}, {}, {}});
            ADD_FAILURE() << message;
        } catch (const std::runtime_error& e) {
            // The expected text may be a part of the message, so wording around it can change
            // without breaking the test.
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

} // namespace
