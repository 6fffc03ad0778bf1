// An include in angle brackets that names tests/, which the code folders may not use.
#include <gtest/gtest.h>
#include <tests/common/ScopedEnv.h>
