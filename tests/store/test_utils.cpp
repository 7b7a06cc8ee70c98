#include <gtest/gtest.h>

#include "store/Utils.h"

namespace {
QString q(const char *s) { return QString::fromUtf8(s); }
} // namespace

TEST(Utils, Placeholder)
{
    EXPECT_EQ(CleanIntegerText(q(" -12 ")), q("-12"));
}
