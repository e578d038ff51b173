#pragma once

#include "tests/support/ErpTestDatabase.h"

#include <gtest/gtest.h>
#include <string>

// A fixture with a virtual `Engine engine() const`, run once per engine: TEST_P on
// OnEachEngine<Fixture>, then INSTANTIATE_ON_EACH_ENGINE(Suite). The server runs skip in the
// fixture's SetUp when no test server is available.
template <class Fixture>
class OnEachEngine : public Fixture, public ::testing::WithParamInterface<Engine>
{
protected:
    Engine engine() const override { return this->GetParam(); }
};

inline std::string EngineParamName(const ::testing::TestParamInfo<Engine>& info)
{
    return EngineName(info.param);
}

#define INSTANTIATE_ON_EACH_ENGINE(Suite)                                                          \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(Engine::Embedded, Engine::Server),  \
                             EngineParamName)
