#include "services/U_RoterizacaoVisilogWS.h"

#include "platform/soap/InvRegistry.h"

namespace U_RoterizacaoVisilogWS {

// Values of the service's WSDL document. Marked entries are still to be taken from it.
namespace wsdl {
// Pending: the service namespace (the toolkit's placeholder target namespace for a .NET service).
constexpr char ServiceNamespace[] = "urn:wsdl-pending:U_RoterizacaoVisilogWS";
constexpr char Encoding[] = "utf-8";
} // namespace wsdl

const TIntfMetaData& VisiLog_Rotas_PRO_WSSoap()
{
    static const TIntfMetaData intf(
        QStringLiteral("VisiLog_Rotas_PRO_WSSoap"),
        QUuid(QStringLiteral("{9077118E-58D1-808B-0617-66BCB229FBDB}")),
        QStringLiteral("U_RoterizacaoVisilogWS"),
        MethodsNamed({QStringLiteral("getRotas"), QStringLiteral("deletePedidosLote"),
                      QStringLiteral("getRotasPer")}));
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
    inv.RegisterInterface(VisiLog_Rotas_PRO_WSSoap(), QString::fromLatin1(wsdl::ServiceNamespace),
                          QString::fromLatin1(wsdl::Encoding));
    inv.RegisterDefaultSOAPAction(VisiLog_Rotas_PRO_WSSoap(),
                                  QString::fromLatin1(wsdl::ServiceNamespace) +
                                      QStringLiteral("%operationName%"));
    inv.RegisterInvokeOptions(VisiLog_Rotas_PRO_WSSoap(), ioDocument);
}

void Finalize()
{
    if (initCount == 0 || --initCount > 0)
        return;
    InvRegistry().UnRegisterInterface(VisiLog_Rotas_PRO_WSSoap());
}

} // namespace U_RoterizacaoVisilogWS
