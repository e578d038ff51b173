// The WSDL generator: units generated from WSDL documents register exactly what the hand-written
// units register, and the naming rules hold for what those documents do not show.
#include "ApisulLogGenerated.h"
#include "WS_CEPGenerated.h"
#include "platform/soap/RegistryReport.h"
#include "services/ApisulLog.h"
#include "services/WS_CEP.h"
#include "tools/wsdl2unit/Wsdl2Unit.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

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
    EXPECT_EQ(generated.join('\n').toStdString(), hand.join('\n').toStdString());
    EXPECT_EQ(hand.filter(QRegularExpression("^class ")).size(), 88);
    EXPECT_TRUE(hand.contains("  param info InserePontoSMP.listPontoSMP "
                              "[ArrayItemName=\"SMPPontoModeloIntegracao\"] flags 4"));
}

TEST(GeneratorTest, PostalCodeRpcDocumentGivesItsRecords)
{
    const QStringList hand = reportOf(&WS_CEP::Initialize, &WS_CEP::Finalize);
    const QStringList generated =
        reportOf(&WS_CEPGenerated::Initialize, &WS_CEPGenerated::Finalize);
    EXPECT_EQ(generated.join('\n').toStdString(), hand.join('\n').toStdString());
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
    const GeneratedUnit unit = GenerateUnit(rulesWsdl, UnitOptions{"Rules", "RulesUnit", {}, {}});
    const QString& h = unit.header;
    const QString& c = unit.source;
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
    EXPECT_TRUE(h.contains("SOAP_OWNS_MEMBERS(responseTO)")) << "the date-time is owned";
}

TEST(GeneratorTest, WhatItCannotReadIsAClearError)
{
    const QList<std::pair<QByteArray, std::string>> cases = {
        {"<definitions", "malformed WSDL at line 1"},
        {"<root/>", "not a WSDL 1.1 document"},
        {"<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\"><portType name=\"P\">"
         "<operation name=\"Op\"><input message=\"Missing\"/></operation></portType></definitions>",
         "message Missing not found"},
    };
    for (const auto& [wsdl, message] : cases) {
        try {
            GenerateUnit(wsdl, UnitOptions{"U", {}, {}, {}});
            ADD_FAILURE() << message;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

} // namespace
