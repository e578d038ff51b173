#pragma once

#include "platform/soap/IInvokable.h"

namespace services {

// The seven data-provider methods that open both data-module interfaces, in slot order. Their
// parameters come with the services' WSDL documents.
inline QList<TIntfMethEntry> DataProviderMethods()
{
    return MethodsNamed({QStringLiteral("AS_ApplyUpdates"), QStringLiteral("AS_GetRecords"),
                         QStringLiteral("AS_DataRequest"), QStringLiteral("AS_GetProviderNames"),
                         QStringLiteral("AS_GetParams"), QStringLiteral("AS_RowRequest"),
                         QStringLiteral("AS_Execute")});
}

} // namespace services
