#pragma once

// Deferred initialisation of the grid toolkit: its resources (glyphs, built-in texts) are
// registered when the module starts and released when it ends, as a static library's resources
// must be.
class TdxUnitsLoader
{
public:
    static void Initialize();
    static void Finalize();
    static bool Initialized();
};
