// SOAP 1.1 envelopes of the registered services, written and read through the registries:
// document/literal for the Apisul service, rpc/encoded for the postal-code service.
#include "platform/soap/InvRegistry.h"
#include "platform/soap/SoapEnvelope.h"
#include "services/ApisulLog.h"
#include "services/WS_CEP.h"
#include "services/WS_PamCard.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace soap;

namespace {

// Registers both services before each test and removes them in reverse order afterwards. The
// writers and readers are given an interface such as ISMP() and a method name, and find element
// names, namespaces and encoding through what was registered. The WS_PamCard test stands outside
// this fixture and does its own registering.
class EnvelopeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ApisulLog::Initialize();
        WS_CEP::Initialize();
    }
    void TearDown() override
    {
        WS_CEP::Finalize();
        ApisulLog::Finalize();
    }
};

// Builds a request that covers the cases the writer must tell apart: members set, set to empty and
// never set, a 64-bit number, text that needs escaping, a date with an offset, arrays with and
// without items, and an item of a derived class.
std::unique_ptr<ApisulLog::SMPModeloIntegracao2> monitoringRequest()
{
    using namespace ApisulLog;
    auto smp = std::make_unique<SMPModeloIntegracao2>();
    smp->SetAnoSMP(2026);
    smp->SetCNPJEmbarcador(QStringLiteral("12345678000190"));
    // Setting a member marks it as specified even when the value is empty, so an empty element is
    // written. CNPJTransportadora, which is never set, is left out of the envelope altogether.
    smp->SetDocumentoControle(QString()); // specified, empty
    auto* inicio = new TXSDateTime;
    // The offset must survive: -03:00 is expected again in the envelope and after reading, not a
    // time converted to another zone.
    inicio->XSToNative(QStringLiteral("2026-12-15T08:30:00-03:00"));
    smp->SetDataInicioViagem(inicio);
    // Above 4294967295, so a 32-bit path anywhere between setter, text and getter would show up as
    // a wrong number.
    smp->SetIdSMP(Q_INT64_C(9876543210));
    smp->SetObservacao(QStringLiteral("Carga frágil & <urgente>"));
    // Items with nothing set still count: each becomes an empty element, and two are expected
    // back.
    smp->SetMotoristas({new MotoristaModeloIntegracao2, new MotoristaModeloIntegracao2});
    // A derived object in an array declared for the base class. The writer keeps the base class's
    // element name and adds xsi:type, from which the reader knows which class to create.
    auto* reprogramado = new SMPPontoReprogramacaoModeloIntegracao2;
    reprogramado->SetStatusPonto(QStringLiteral("Pendente"));
    smp->SetPontos({new SMPPontoModeloIntegracao2, reprogramado});
    // An empty array that was set is written as xsi:nil="true", unlike Rastreadores, which is not
    // set and not written.
    smp->SetVeiculos({});
    return smp;
}

// Builds new arguments on each call, since the value takes the request over from its unique_ptr.
// The order is that of the method's parameters: token, then smp.
std::vector<TSOAPValue> insereSMPArgs()
{
    std::vector<TSOAPValue> args;
    args.push_back(TSOAPValue::Scalar(42));
    args.push_back(TSOAPValue::Object(monitoringRequest()));
    return args;
}

// Compares the whole envelope byte by byte, so prefixes, order and escaping are all fixed. Members
// come in an order of their own and not in that of the setters: DataInicioViagem precedes
// DocumentoControle although it is set after it. The line break before the closing quote is part
// of the expected text, so the writer must end the envelope with one.
TEST_F(EnvelopeTest, InsereSMPRequestIsWrittenAsDocumentLiteral)
{
    const QByteArray xml = WriteRequest(ApisulLog::ISMP(), "InsereSMP", insereSMPArgs());
    EXPECT_EQ(
        QString::fromUtf8(xml).toStdString(),
        std::string(
            R"(<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><SOAP-ENV:Body><n1:InsereSMP xmlns:n1="http://tempuri.org/"><n1:token>42</n1:token><n1:smp xmlns:d1="http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo"><d1:AnoSMP>2026</d1:AnoSMP><d1:CNPJEmbarcador>12345678000190</d1:CNPJEmbarcador><d1:DataInicioViagem>2026-12-15T08:30:00-03:00</d1:DataInicioViagem><d1:DocumentoControle></d1:DocumentoControle><d1:IdSMP>9876543210</d1:IdSMP><d1:Motoristas><d1:MotoristaModeloIntegracao/><d1:MotoristaModeloIntegracao/></d1:Motoristas><d1:Observacao>Carga frágil &amp; &lt;urgente&gt;</d1:Observacao><d1:Pontos><d1:SMPPontoModeloIntegracao/><d1:SMPPontoModeloIntegracao xmlns:NS2="http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo" xsi:type="NS2:SMPPontoReprogramacaoModeloIntegracao"><NS2:StatusPonto>Pendente</NS2:StatusPonto></d1:SMPPontoModeloIntegracao></d1:Pontos><d1:Veiculos xsi:nil="true"/></n1:smp></n1:InsereSMP></SOAP-ENV:Body></SOAP-ENV:Envelope>
)"));
}

// Writes the same request and reads it back as the receiving side would, then checks that the
// differences between empty, absent and nil members have survived.
TEST_F(EnvelopeTest, InsereSMPRequestReadsBackIntoObjects)
{
    using namespace ApisulLog;
    const QByteArray xml = WriteRequest(ISMP(), "InsereSMP", insereSMPArgs());
    std::vector<TSOAPValue> args = ReadRequest(ISMP(), "InsereSMP", xml);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0].ScalarValue().toInt(), 42);
    // Take moves the object out of args[1] into the unique_ptr, so smp is the owner from here on
    // and no longer depends on args.
    std::unique_ptr<SMPModeloIntegracao2> smp = args[1].Take<SMPModeloIntegracao2>();
    ASSERT_TRUE(smp);
    EXPECT_EQ(smp->AnoSMP(), 2026);
    EXPECT_TRUE(smp->AnoSMP_Specified());
    EXPECT_EQ(smp->CNPJEmbarcador(), "12345678000190");
    // An absent element leaves the member unspecified, while the empty DocumentoControle element
    // below makes it specified with an empty string.
    EXPECT_FALSE(smp->CNPJTransportadora_Specified());
    EXPECT_TRUE(smp->DocumentoControle_Specified());
    EXPECT_EQ(smp->DocumentoControle(), "");
    EXPECT_EQ(smp->IdSMP(), Q_INT64_C(9876543210));
    EXPECT_FALSE(smp->IdRota_Specified());
    EXPECT_EQ(smp->Observacao(), "Carga frágil & <urgente>");
    ASSERT_NE(smp->DataInicioViagem(), nullptr);
    EXPECT_EQ(smp->DataInicioViagem()->NativeToXS(), "2026-12-15T08:30:00-03:00");
    EXPECT_EQ(smp->Motoristas().size(), 2);
    ASSERT_EQ(smp->Pontos().size(), 2);
    // Compares the addresses of the class descriptions, which proves the exact class; a
    // dynamic_cast to the base would accept the derived item as well.
    EXPECT_EQ(&smp->Pontos()[0]->ClassType(), &SMPPontoModeloIntegracao2::ClassInfo());
    // Must stop the test on failure, because the static_cast below is valid only for this class.
    ASSERT_EQ(&smp->Pontos()[1]->ClassType(), &SMPPontoReprogramacaoModeloIntegracao2::ClassInfo());
    EXPECT_EQ(static_cast<SMPPontoReprogramacaoModeloIntegracao2*>(smp->Pontos()[1])->StatusPonto(),
              "Pendente");
    // A nil array reads back as specified and empty, which is what lets the second writing produce
    // xsi:nil again.
    EXPECT_TRUE(smp->Veiculos_Specified());
    EXPECT_TRUE(smp->Veiculos().isEmpty());
    EXPECT_FALSE(smp->Rastreadores_Specified());

    // Written again, the objects read give the same envelope.
    std::vector<TSOAPValue> again;
    again.push_back(TSOAPValue::Scalar(42));
    again.push_back(TSOAPValue::Object(std::move(smp)));
    // Equal bytes show that reading lost nothing the writer can express, including members not
    // checked one by one above.
    EXPECT_EQ(WriteRequest(ISMP(), "InsereSMP", again), xml);
}

// A response as the service sends it: base-class members in the base class's namespace.
const char* insereSMPResponse = R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">
  <s:Body>
    <InsereSMPResponse xmlns="http://tempuri.org/">
      <InsereSMPResult xmlns:a="http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Retorno"
                       xmlns:i="http://www.w3.org/2001/XMLSchema-instance">
        <MensagensErro xmlns="http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno">
          <RetornoMensagem><Codigo>7</Codigo><Mensagem i:nil="true"/></RetornoMensagem>
        </MensagensErro>
        <TransacaoOk xmlns="http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno">true</TransacaoOk>
        <MensagensAviso xmlns="http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno" i:nil="true"/>
        <MensagensSucesso xmlns="http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno">
          <RetornoMensagem><Codigo>0</Codigo><Mensagem>SMP inserida</Mensagem></RetornoMensagem>
        </MensagensSucesso>
        <a:AnoSMP>2026</a:AnoSMP>
        <a:IdSMP>9876543210</a:IdSMP>
        <a:NumeroSMP>1234</a:NumeroSMP>
      </InsereSMPResult>
    </InsereSMPResponse>
  </s:Body>
</s:Envelope>)";

// Reads an envelope laid out differently from the writer's: other prefixes, default namespaces,
// and line breaks between elements. What is written from it therefore differs from the input, and
// the round trip is checked from the first written envelope onwards.
TEST_F(EnvelopeTest, RetornoInsereSMPResponseReadsIntoObjectsAndRoundTrips)
{
    using namespace ApisulLog;
    auto result = ReadResponse(ISMP(), "InsereSMP", insereSMPResponse).Take<RetornoInsereSMP2>();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->AnoSMP(), 2026);
    EXPECT_EQ(result->IdSMP(), Q_INT64_C(9876543210));
    EXPECT_EQ(result->NumeroSMP(), 1234);
    EXPECT_TRUE(result->TransacaoOk());
    ASSERT_EQ(result->MensagensErro().size(), 1);
    EXPECT_EQ(result->MensagensErro()[0]->Codigo(), 7);
    // A nil string counts as not specified, so it is missing when the result is written again. A
    // nil array, as in MensagensAviso below, counts as specified and empty and is written as nil
    // again.
    EXPECT_FALSE(result->MensagensErro()[0]->Mensagem_Specified());
    EXPECT_TRUE(result->MensagensAviso_Specified());
    EXPECT_TRUE(result->MensagensAviso().isEmpty());
    ASSERT_EQ(result->MensagensSucesso().size(), 1);
    EXPECT_EQ(result->MensagensSucesso()[0]->Mensagem(), "SMP inserida");

    // Moves the result into the value, so result is null afterwards and the checks on it have to
    // come first.
    const QByteArray written =
        WriteResponse(ISMP(), "InsereSMP", TSOAPValue::Object(std::move(result)));
    // The four members in the Modelo.Retorno namespace come first, and each declares it under a
    // new prefix, n2 to n5. The result's own members follow under d1.
    EXPECT_EQ(
        QString::fromUtf8(written).toStdString(),
        std::string(
            R"(<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><SOAP-ENV:Body><n1:InsereSMPResponse xmlns:n1="http://tempuri.org/"><n1:InsereSMPResult xmlns:d1="http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Retorno"><n2:MensagensErro xmlns:n2="http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno"><n2:RetornoMensagem><n2:Codigo>7</n2:Codigo></n2:RetornoMensagem></n2:MensagensErro><n3:TransacaoOk xmlns:n3="http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno">true</n3:TransacaoOk><n4:MensagensAviso xmlns:n4="http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno" xsi:nil="true"/><n5:MensagensSucesso xmlns:n5="http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno"><n5:RetornoMensagem><n5:Codigo>0</n5:Codigo><n5:Mensagem>SMP inserida</n5:Mensagem></n5:RetornoMensagem></n5:MensagensSucesso><d1:AnoSMP>2026</d1:AnoSMP><d1:IdSMP>9876543210</d1:IdSMP><d1:NumeroSMP>1234</d1:NumeroSMP></n1:InsereSMPResult></n1:InsereSMPResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>
)"));
    auto again = ReadResponse(ISMP(), "InsereSMP", written);
    // The value just read is written without being unpacked, so it must carry all that the writer
    // needs.
    EXPECT_EQ(WriteResponse(ISMP(), "InsereSMP", again), written);
}

TEST_F(EnvelopeTest, AMissingResultIsNilAndReadsBackAsNone)
{
    // A default-constructed value stands for no result. It is written as a nil element, not left
    // out, and the reader turns that into a null object instead of an error.
    const QByteArray written = WriteResponse(ApisulLog::ISMP(), "BuscaSMP", TSOAPValue());
    EXPECT_TRUE(written.contains("<n1:BuscaSMPResult xsi:nil=\"true\"/>")) << written.constData();
    EXPECT_EQ(ReadResponse(ApisulLog::ISMP(), "BuscaSMP", written).ObjectValue(), nullptr);
}

// The same functions as for ApisulLog give another format here, chosen by the interface:
// parameters have no prefix, each carries its xsi:type, and the body names the encoding style.
// Both directions are checked, first the request and then a response with an array.
TEST_F(EnvelopeTest, PostalCodeServiceSpeaksRpcEncoded)
{
    using namespace WS_CEP;
    std::vector<TSOAPValue> args;
    args.push_back(TSOAPValue::Scalar(QStringLiteral("hash")));
    args.push_back(TSOAPValue::Scalar(QStringLiteral("90010-000")));
    // An empty argument still takes its place in the request, so three values are expected back.
    args.push_back(TSOAPValue::Scalar(QString()));
    const QByteArray request = WriteRequest(ISDMCep(), "ConsultaCep", args);
    EXPECT_EQ(
        QString::fromUtf8(request).toStdString(),
        std::string(
            R"(<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/"><SOAP-ENV:Body SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><n1:ConsultaCep xmlns:n1="urn:U_SDM-ISDMCep"><pHashAut xsi:type="xsd:string">hash</pHashAut><cep xsi:type="xsd:string">90010-000</cep><pInfo xsi:type="xsd:string"></pInfo></n1:ConsultaCep></SOAP-ENV:Body></SOAP-ENV:Envelope>
)"));
    std::vector<TSOAPValue> read = ReadRequest(ISDMCep(), "ConsultaCep", request);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1].ScalarValue().toString(), "90010-000");

    std::vector<std::unique_ptr<TRemotable>> addresses;
    // Two addresses that differ only in bairro, so the check on the second one after reading shows
    // that the order is kept.
    for (const char* bairro : {"Centro Histórico", "Floresta"}) {
        auto cep = std::make_unique<CepStruct>();
        cep->Setcod_munic("4314902");
        // endereco and nome_munic are never set, yet the expected text has them as empty elements.
        // That differs from the Apisul request, where members not set are left out.
        cep->Setcep("90010-000");
        cep->Setuf("RS");
        cep->Setbairro(QString::fromUtf8(bairro));
        addresses.push_back(std::move(cep));
    }
    // The writer takes the item count from the array: two addresses give arrayType
    // "NS1:CepStruct[2]".
    const QByteArray response =
        WriteResponse(ISDMCep(), "ConsultaCep", TSOAPValue::Array(std::move(addresses)));
    EXPECT_EQ(
        QString::fromUtf8(response).toStdString(),
        std::string(
            R"(<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/"><SOAP-ENV:Body SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><n1:ConsultaCepResponse xmlns:n1="urn:U_SDM-ISDMCep"><return xsi:type="SOAP-ENC:Array" xmlns:NS1="urn:ActionWebService" SOAP-ENC:arrayType="NS1:CepStruct[2]"><item xmlns:NS2="urn:ActionWebService" xsi:type="NS2:CepStruct"><cod_munic xsi:type="xsd:string">4314902</cod_munic><cep xsi:type="xsd:string">90010-000</cep><endereco xsi:type="xsd:string"></endereco><uf xsi:type="xsd:string">RS</uf><nome_munic xsi:type="xsd:string"></nome_munic><bairro xsi:type="xsd:string">Centro Histórico</bairro></item><item xmlns:NS3="urn:ActionWebService" xsi:type="NS3:CepStruct"><cod_munic xsi:type="xsd:string">4314902</cod_munic><cep xsi:type="xsd:string">90010-000</cep><endereco xsi:type="xsd:string"></endereco><uf xsi:type="xsd:string">RS</uf><nome_munic xsi:type="xsd:string"></nome_munic><bairro xsi:type="xsd:string">Floresta</bairro></item></return></n1:ConsultaCepResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>
)"));
    // Held in a variable because the list below has plain pointers; taken from a temporary value,
    // they would dangle at the end of the statement.
    const TSOAPValue value = ReadResponse(ISDMCep(), "ConsultaCep", response);
    const QList<TRemotable*> back = value.ArrayValue(); // the value owns them
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(static_cast<CepStruct*>(back[1])->bairro(), "Floresta");
    EXPECT_EQ(static_cast<CepStruct*>(back[0])->endereco(), "");
}

// The array item holds no data, only href="#1"; the address itself is a sibling of the response
// element in the body, with id="1". The reader has to follow the reference and must not take that
// second body element for another response.
TEST_F(EnvelopeTest, RpcResponseWithMultiReferenceValues)
{
    const char* response = R"(<?xml version="1.0"?>
<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"
    xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/">
  <SOAP-ENV:Body SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">
    <NS1:ConsultaCepResponse xmlns:NS1="urn:U_SDM-ISDMCep" xmlns:NS2="urn:ActionWebService">
      <return xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="NS2:CepStruct[1]">
        <item href="#1"/>
      </return>
    </NS1:ConsultaCepResponse>
    <NS2:CepStruct id="1" xsi:type="NS2:CepStruct" xmlns:NS2="urn:ActionWebService">
      <cod_munic xsi:type="xsd:string">4314902</cod_munic>
      <cep xsi:type="xsd:string">90010-000</cep>
      <endereco xsi:type="xsd:string">Rua dos Andradas</endereco>
      <uf xsi:type="xsd:string">RS</uf>
      <nome_munic xsi:type="xsd:string">Porto Alegre</nome_munic>
      <bairro xsi:type="xsd:string">Centro</bairro>
    </NS2:CepStruct>
  </SOAP-ENV:Body>
</SOAP-ENV:Envelope>)";
    const TSOAPValue value = ReadResponse(WS_CEP::ISDMCep(), "ConsultaCep", response);
    ASSERT_EQ(value.ArrayValue().size(), 1);
    // A borrowed pointer: value still owns the address, so it has to outlive cep.
    auto* cep = static_cast<WS_CEP::CepStruct*>(value.ArrayValue()[0]);
    // These texts occur only in the element with id="1", so finding them proves the reference was
    // followed.
    EXPECT_EQ(cep->endereco(), "Rua dos Andradas");
    EXPECT_EQ(cep->nome_munic(), "Porto Alegre");
}

// Covers a service whose parameter and result elements carry no namespace prefix, and whose array
// has no element around its items.
TEST(PamCardEnvelopeTest, UnqualifiedElementsAndAnInlineArray)
{
    using namespace WS_PamCard;
    // This test does not use the fixture, so it has to register the service before
    // WSTransacional() is used for writing or reading.
    Initialize();
    std::vector<TSOAPValue> args;
    args.push_back(TSOAPValue::Object(std::make_unique<requestTO>()));
    const QByteArray request = WriteRequest(WSTransacional(), "execute", args);
    // The check begins at the angle bracket, so a prefixed name such as n1:arg0 would not match.
    EXPECT_TRUE(request.contains("<arg0 ")) << request.constData();

    auto response = std::make_unique<responseTO>();
    response->Setfields({QStringLiteral("a"), QStringLiteral("b")});
    const QByteArray xml =
        WriteResponse(WSTransacional(), "execute", TSOAPValue::Object(std::move(response)));
    // Each item becomes a fields element of its own directly in the result. Including the closing
    // return tag in the text shows that no wrapper closes between them.
    EXPECT_TRUE(xml.contains("<fields>a</fields><fields>b</fields></return>")) << xml.constData();
    auto back = ReadResponse(WSTransacional(), "execute", xml).Take<responseTO>();
    ASSERT_TRUE(back);
    // The reader gathers the repeated elements into one list, in the order they were written.
    EXPECT_EQ(back->fields(), (QList<QString>{"a", "b"}));
    Finalize();
}

QByteArray insereSMPResponseWith(const QString& resultContent)
{
    return QStringLiteral(
               "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
               "<InsereSMPResponse xmlns=\"http://tempuri.org/\"><InsereSMPResult "
               "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" "
               "xmlns:a=\"http://schemas.datacontract.org/2004/07/"
               "ApisulLog.Integracao.Modelo.Retorno\" "
               "xmlns:m=\"http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno\">"
               "%1</InsereSMPResult>"
               "</InsereSMPResponse></s:Body></s:Envelope>")
        .arg(resultContent)
        .toUtf8();
}

// Feeds the reader one broken envelope after another and expects an ESOAPReadError with a message
// that tells what is wrong and where. Any other exception leaves the loop and fails the test.
TEST_F(EnvelopeTest, BadInputIsAClearErrorNeverACrash)
{
    struct Case
    {
        const char* what;
        QByteArray envelope;
        // A part of the expected message, not all of it: some cases give only the stretch that
        // matters.
        QString message;
    };
    // 300000 bytes, well below the size limit, so it is the nesting limit that applies. The tags
    // are never closed, and since the nesting error is expected instead of a premature end, the
    // depth must be checked while reading.
    const QByteArray deep = QByteArray("<a>").repeated(100000);
    QByteArray huge = insereSMPResponseWith("<a:AnoSMP>1</a:AnoSMP>");
    // Spaces after a valid envelope, so only the size can be at fault. The envelope has 431 bytes
    // and the padding 104857600, which gives the 104858031 in the message; the limit of 16777216
    // is 16 * 1024 * 1024.
    huge.append(QByteArray(100 * 1024 * 1024, ' '));
    // The positions can be worked out: the "malformed" text has 72 characters and ends too early
    // at column 72, and the empty one ends at column 0. For AnoSMP, "dois mil" is no number, while
    // 70000 is one but does not fit in 16 bits; both give the same message. "foreign class" names
    // a class that is registered, yet not one that may stand for a RetornoMensagem2. A fault is
    // well-formed SOAP and still ends in the exception, with its code and text in the message.
    const QList<Case> cases = {
        {"malformed", "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>",
         "Malformed XML at line 1, column 72: Premature end of document."},
        {"not XML at all", "{\"json\": true}", "Malformed XML at line 1, column 1"},
        {"empty", "", "Malformed XML at line 1, column 0: Premature end of document."},
        {"not an envelope", "<Envelope/>", "Not a SOAP 1.1 envelope: <Envelope> (line 1)"},
        {"unknown element", insereSMPResponseWith("<a:AnoSMP>1</a:AnoSMP><a:Bogus/>"),
         "Unknown element <Bogus> (line 1) in <InsereSMPResult> (line 1) (class "
         "RetornoInsereSMP2)"},
        {"wrong type", insereSMPResponseWith("<a:AnoSMP>dois mil</a:AnoSMP>"),
         "'dois mil' in <AnoSMP> (line 1) is not a SmallInt value"},
        {"out of range", insereSMPResponseWith("<a:AnoSMP>70000</a:AnoSMP>"),
         "'70000' in <AnoSMP> (line 1) is not a SmallInt value"},
        {"element for a value", insereSMPResponseWith("<a:AnoSMP><x/></a:AnoSMP>"),
         "<AnoSMP> (line 1) holds element <x> (line 1) where a value was expected"},
        {"foreign class",
         insereSMPResponseWith("<m:MensagensErro><m:RetornoMensagem "
                               "xmlns:t=\"http://schemas.datacontract.org/2004/07/"
                               "ApisulLog.Integracao.Modelo\" "
                               "i:type=\"t:SMPModeloIntegracao\"/></m:MensagensErro>"),
         "is of type t:SMPModeloIntegracao, which is not a RetornoMensagem2"},
        {"wrong result element",
         "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
         "<BuscaSMPResponse xmlns=\"http://tempuri.org/\"/></s:Body></s:Envelope>",
         "Expected <InsereSMPResponse> in the body, found <BuscaSMPResponse> (line 1)"},
        {"document type",
         "<!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]><s/>",
         "Document type declarations are not accepted (line 1)"},
        {"100 MB", huge, "The envelope has 104858031 bytes; at most 16777216 are read"},
        {"deep nesting", deep, "Elements nested deeper than 64 levels (line 1)"},
        {"fault",
         "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
         "<faultcode>s:Client</faultcode><faultstring>Token inválido</faultstring></s:Fault>"
         "</s:Body></s:Envelope>",
         "SOAP fault s:Client: Token inválido"},
    };
    for (const Case& c : cases) {
        try {
            // The result is dropped, as only the exception matters. If none comes, the next line
            // records it under the name of the case and the loop goes on.
            ReadResponse(ApisulLog::ISMP(), "InsereSMP", c.envelope);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ESOAPReadError& e) {
            EXPECT_TRUE(e.Message().contains(c.message))
                << c.what << ": " << e.Message().toStdString();
        }
    }
}

// The result refers to x, x to y, and y back to x, so following the references without a check
// would never end.
TEST_F(EnvelopeTest, CircularReferencesEndInAnError)
{
    const char* response =
        R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/">
<SOAP-ENV:Body><NS1:ConsultaCepResponse xmlns:NS1="urn:U_SDM-ISDMCep"><return href="#a"/>
</NS1:ConsultaCepResponse><x id="a" href="#b"/><y id="b" href="#a"/></SOAP-ENV:Body></SOAP-ENV:Envelope>)";
    try {
        ReadResponse(WS_CEP::ISDMCep(), "ConsultaCep", response);
        ADD_FAILURE() << "no error";
    } catch (const ESOAPReadError& e) {
        EXPECT_EQ(e.Message(), "<return> (line 2) refers in a circle");
    }
}

} // namespace
