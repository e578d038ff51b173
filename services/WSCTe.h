#pragma once

#include "platform/soap/IInvokable.h"

// Transport management service, CT-e documents. Registers its interface at load, unregisters it at
// unload.
namespace WSCTe {

const TIntfMetaData& ICTe();

void Initialize();
void Finalize();

} // namespace WSCTe
