#pragma once

#include "platform/soap/IInvokable.h"

// Transport management service, MDF-e documents. Registers its interface at load, unregisters it at
// unload.
namespace WSMDFe {

const TIntfMetaData& IMDFe();

void Initialize();
void Finalize();

} // namespace WSMDFe
