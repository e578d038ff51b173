#pragma once

#include "platform/soap/IInvokable.h"

// Transport management service, loads. Registers its interface at load, unregisters it at unload.
namespace WSCargas {

const TIntfMetaData& ICargas();

void Initialize();
void Finalize();

} // namespace WSCargas
