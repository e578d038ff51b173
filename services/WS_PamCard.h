#pragma once

#include "platform/soap/IInvokable.h"

// PamCard transaction service: one method taking a request and returning a response, with
// unqualified elements. Registered at load, unregistered at unload.
namespace WS_PamCard {

class requestTO : public TRemotable
{
    SOAP_REMOTABLE(requestTO)
};

class responseTO : public TRemotable
{
    SOAP_REMOTABLE(responseTO)
    SOAP_OPTIONAL(QList<QString>, fields)
};

const TIntfMetaData& WSTransacional();

void Initialize();
void Finalize();

} // namespace WS_PamCard
