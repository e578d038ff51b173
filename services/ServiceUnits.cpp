/*
 * Runs the set-up and tear-down functions of the service units from one constant table.
 * InitializeServiceUnits walks it forwards and FinalizeServiceUnits backwards, so WSCargas is set
 * up first and torn down last. A unit takes part only through its row, so a new one needs its
 * header here and a row in Units.
 */
#include "services/ServiceUnits.h"

#include "services/ApisulLog.h"
#include "services/InvoiceCareServices1.h"
#include "services/U_AverbacaoSeguroATM.h"
#include "services/U_RoterizacaoVisilogWS.h"
#include "services/WSCTe.h"
#include "services/WSCargas.h"
#include "services/WSIntegracaoRavex.h"
#include "services/WSIntegracaoSafeTrace.h"
#include "services/WSMDFe.h"
#include "services/WSNFe.h"
#include "services/WS_CEP.h"
#include "services/WS_MDE.h"
#include "services/WS_PamCard.h"

namespace services {
namespace {

// Both pointers must be set, as the loops call them without a null test.
struct Unit
{
    void (*initialize)();
    void (*finalize)();
};

constexpr Unit Units[] = {
    {&WSCargas::Initialize, &WSCargas::Finalize},
    {&WSNFe::Initialize, &WSNFe::Finalize},
    {&WSCTe::Initialize, &WSCTe::Finalize},
    {&WSMDFe::Initialize, &WSMDFe::Finalize},
    {&ApisulLog::Initialize, &ApisulLog::Finalize},
    {&WSIntegracaoRavex::Initialize, &WSIntegracaoRavex::Finalize},
    {&WS_PamCard::Initialize, &WS_PamCard::Finalize},
    {&U_AverbacaoSeguroATM::Initialize, &U_AverbacaoSeguroATM::Finalize},
    {&WSIntegracaoSafeTrace::Initialize, &WSIntegracaoSafeTrace::Finalize},
    {&U_RoterizacaoVisilogWS::Initialize, &U_RoterizacaoVisilogWS::Finalize},
    {&InvoiceCareServices1::Initialize, &InvoiceCareServices1::Finalize},
    {&WS_CEP::Initialize, &WS_CEP::Finalize},
    {&WS_MDE::Initialize, &WS_MDE::Finalize},
};

} // namespace

void InitializeServiceUnits()
{
    // An exception from one unit ends the loop, leaving the later units uninitialised.
    for (const Unit& unit : Units)
        unit.initialize();
}

void FinalizeServiceUnits()
{
    for (auto it = std::rbegin(Units); it != std::rend(Units); ++it)
        it->finalize();
}

} // namespace services
