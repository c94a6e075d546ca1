#include <gtest/gtest.h>
#include "models/laminate/laminate.h"
TEST(Laminate, Placeholder) {}
