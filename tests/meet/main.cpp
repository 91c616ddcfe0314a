/*
 * Entry point of the meet tests, through the shared test main macro.
 */
#include "tests/testMain.h"

QUILLET_TEST_MAIN()
