#pragma once

#include "platform/soap/IInvokable.h"

// Route planning service. Registers its interface at load, unregisters it at unload.
namespace U_RoterizacaoVisilogWS {

const TIntfMetaData& VisiLog_Rotas_PRO_WSSoap();

void Initialize();
void Finalize();

} // namespace U_RoterizacaoVisilogWS
