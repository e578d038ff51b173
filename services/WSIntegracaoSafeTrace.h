#pragma once

#include "platform/soap/IInvokable.h"

// Meat traceability reader. Registers its interface at load, unregisters it at unload.
namespace WSIntegracaoSafeTrace {

const TIntfMetaData& LeitorCarnesWS();

void Initialize();
void Finalize();

} // namespace WSIntegracaoSafeTrace
