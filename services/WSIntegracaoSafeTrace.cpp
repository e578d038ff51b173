#include "services/WSIntegracaoSafeTrace.h"

#include "platform/soap/InvRegistry.h"

namespace WSIntegracaoSafeTrace {

// Values of the service's WSDL document. Marked entries are still to be taken from it.
namespace wsdl {
// Pending: the service namespace (the toolkit's placeholder target namespace for a .NET service).
constexpr char ServiceNamespace[] = "urn:wsdl-pending:WSIntegracaoSafeTrace";
constexpr char Encoding[] = "utf-8";
} // namespace wsdl

const TIntfMetaData& LeitorCarnesWS()
{
    static const TIntfMetaData intf(QStringLiteral("LeitorCarnesWS"),
                                    QUuid(QStringLiteral("{A48CE8A4-A109-2C0F-7C19-6F8A7CD753CD}")),
                                    QStringLiteral("WSIntegracaoSafeTrace"),
                                    MethodsNamed({QStringLiteral("xml")}));
    return intf;
}

namespace {
int initCount = 0;
}

void Initialize()
{
    if (initCount++ > 0)
        return;
    TInvokableClassRegistry& inv = InvRegistry();
    inv.RegisterInterface(LeitorCarnesWS(), QString::fromLatin1(wsdl::ServiceNamespace),
                          QString::fromLatin1(wsdl::Encoding));
    inv.RegisterInvokeOptions(LeitorCarnesWS(), ioDocument);
}

void Finalize()
{
    if (initCount == 0 || --initCount > 0)
        return;
    InvRegistry().UnRegisterInterface(LeitorCarnesWS());
}

} // namespace WSIntegracaoSafeTrace
