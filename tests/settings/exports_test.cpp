#include "registry_fixture.h"
#include "ringmos.h"

using namespace testing_support;

class BrightnessTest : public RegistryTest {};

TEST_F(BrightnessTest, Placeholder) {
    EXPECT_EQ(2u, fnGetBrightnessPos());
}
