#pragma once

#include "platform/soap/IInvokable.h"

// SOAP data-module service of postal codes (rpc style). Registered at load, unregistered at
// unload.
namespace WS_CEP {

// One address of a postal code; a plain record, every field always written.
class CepStruct : public TRemotable
{
    SOAP_REMOTABLE(CepStruct)
    SOAP_REQUIRED(QString, cod_munic)
    SOAP_REQUIRED(QString, cep)
    SOAP_REQUIRED(QString, endereco)
    SOAP_REQUIRED(QString, uf)
    SOAP_REQUIRED(QString, nome_munic)
    SOAP_REQUIRED(QString, bairro)
};

using CepStructArray = QList<CepStruct*>;

namespace typeinfo {
const TTypeInfo& CepStructArray();
} // namespace typeinfo

const TIntfMetaData& ISDMCep();

void Initialize();
void Finalize();

} // namespace WS_CEP
