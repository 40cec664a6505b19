// The main of every test program: its tests run in folders of their own
// (tests/support/TestHome.h).

#include <gtest/gtest.h>

#include "tests/support/TestHome.h"


int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  Vireo::test::InstallTestFolders();
  return RUN_ALL_TESTS();
}
