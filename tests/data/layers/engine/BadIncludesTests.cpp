// Code that depends on the test helpers.
#include "tests/common/Oracle.h"
