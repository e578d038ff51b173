// libFuzzer target of the SOAP envelope reader: any input either reads into objects or ends in a
// reader error; a crash, a leak or undefined behaviour is a finding. The first byte picks the
// envelope kind (document/literal request or response of ISMP.InsereSMP, rpc/encoded response of
// ISDMCep.ConsultaCep).
#include "platform/soap/SoapEnvelope.h"
#include "services/ApisulLog.h"
#include "services/WS_CEP.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ApisulLog::Initialize();
    WS_CEP::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray envelope(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        switch (data[0] % 3) {
        case 0: soap::ReadRequest(ApisulLog::ISMP(), QStringLiteral("InsereSMP"), envelope); break;
        case 1: soap::ReadResponse(ApisulLog::ISMP(), QStringLiteral("InsereSMP"), envelope); break;
        default:
            soap::ReadResponse(WS_CEP::ISDMCep(), QStringLiteral("ConsultaCep"), envelope);
            break;
        }
    } catch (const soap::ESOAPReadError&) {
    } catch (const Exception& e) {
        // Only reader errors are expected; anything else is a finding.
        __builtin_trap();
    }
    return 0;
}
