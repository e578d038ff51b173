#pragma once

#include "platform/soap/IInvokable.h"

// Insurance registration of transport documents. Registers its interface at load, unregisters it at
// unload.
namespace U_AverbacaoSeguroATM {

const TIntfMetaData& ATMWebSvrPortType();

void Initialize();
void Finalize();

} // namespace U_AverbacaoSeguroATM
