#pragma once

#include "platform/soap/SoapExport.h"

#include <QStringList>

namespace soap {

// Everything the two registries hold, one line per fact, in registration order: interfaces with
// their methods and method and parameter information, then classes with their properties and
// external property names, and the other types. Two sets of registrations are equal when their
// reports are.
SOAP_EXPORT QStringList RegistryReport();

} // namespace soap
