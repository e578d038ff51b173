#pragma once

#include "platform/soap/IInvokable.h"

// SOAP data-module service of the NF-e addressed to the company (rpc style). Registered at load,
// unregistered at unload.
namespace WS_MDE {

// One NF-e addressed to the company; a plain record, every field always written.
class NFeStruct : public TRemotable
{
    SOAP_REMOTABLE(NFeStruct)
    SOAP_REQUIRED(QString, chave)
    SOAP_REQUIRED(QString, situacao)
    SOAP_REQUIRED(QString, serie)
    SOAP_REQUIRED(QString, dtautorizacao)
    SOAP_REQUIRED(QString, dtemissao)
    SOAP_REQUIRED(QString, dtcancelamento)
    SOAP_REQUIRED(QString, docdestinatario)
    SOAP_REQUIRED(QString, nomedestinatario)
    SOAP_REQUIRED(QString, cnpj)
    SOAP_REQUIRED(qint32, nnf)
    SOAP_REQUIRED(qint32, codnf)
    SOAP_REQUIRED(QString, xmldestinatario)
    SOAP_REQUIRED(qint32, eventos)
    SOAP_REQUIRED(QString, email)
};

using NFeStructArray = QList<NFeStruct*>;

namespace typeinfo {
const TTypeInfo& NFeStructArray();
} // namespace typeinfo

const TIntfMetaData& ISDM();

void Initialize();
void Finalize();

} // namespace WS_MDE
