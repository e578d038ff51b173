// The browse form through the demo register.
#include "FrameworkFixture.h"

class EntryGridTest : public FrameworkFixture
{
};
