#pragma once

namespace services {

// The web-service units' initialisations, run when the module is loaded, and their
// finalisations, run when it is unloaded (in the reverse order). Each unit counts its own
// initialisations, so only the first registers and only the last unregisters.
void InitializeServiceUnits();
void FinalizeServiceUnits();

} // namespace services
