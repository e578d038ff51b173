#pragma once

#include "platform/soap/IInvokable.h"

// NF-e retrieval service: two methods whose results are wide-text aliases. Registered at load,
// unregistered at unload.
namespace InvoiceCareServices1 {

using ObterDadosNFeResult = QString;
using ObterListagemNFeResult = QString;

namespace typeinfo {
const TTypeInfo& ObterDadosNFeResult();
const TTypeInfo& ObterListagemNFeResult();
} // namespace typeinfo

const TIntfMetaData& InvoiceCareServicesSoap();

void Initialize();
void Finalize();

} // namespace InvoiceCareServices1
