#pragma once

#include "platform/soap/IInvokable.h"

// Transport management service, NF-e documents. Registers its interface at load, unregisters it at
// unload.
namespace WSNFe {

const TIntfMetaData& INFe();

void Initialize();
void Finalize();

} // namespace WSNFe
