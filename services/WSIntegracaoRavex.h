#pragma once

#include "platform/soap/IInvokable.h"

// Ravex routing and delivery service: its SOAP binding and its two HTTP bindings, and the data
// set result type. Registered at load, unregistered at unload.
namespace WSIntegracaoRavex {

// A data set result: its XML schema followed by the data. The element class and the type class
// both derive from the remotable base and both carry the schema.
class ReturnDataset2 : public TRemotable
{
    SOAP_REMOTABLE(ReturnDataset2)
    SOAP_REQUIRED(QString, schema)
};

class ReturnDataset : public TRemotable
{
    SOAP_REMOTABLE(ReturnDataset)
    SOAP_REQUIRED(QString, schema)
};

const TIntfMetaData& SiviraFullWebServiceSoap();
const TIntfMetaData& SiviraFullWebServiceHttpGet();
const TIntfMetaData& SiviraFullWebServiceHttpPost();

void Initialize();
void Finalize();

} // namespace WSIntegracaoRavex
