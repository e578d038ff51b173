/*
 * Registers and releases the grid's Qt resources, with a flag that turns repeated calls into
 * no-ops.
 */
#include "platform/ui/grid/TdxUnitsLoader.h"

#include <QtGlobal>

namespace {
bool initialized = false;
}

static void initGridResources()
{
    // Qt requires this macro outside any namespace, hence the global function.
    Q_INIT_RESOURCE(grid);
}

static void cleanupGridResources()
{
    Q_CLEANUP_RESOURCE(grid);
}

void TdxUnitsLoader::Initialize()
{
    if (initialized)
        return;
    initGridResources();
    initialized = true;
}

void TdxUnitsLoader::Finalize()
{
    if (!initialized)
        return;
    cleanupGridResources();
    initialized = false;
}

bool TdxUnitsLoader::Initialized()
{
    return initialized;
}
