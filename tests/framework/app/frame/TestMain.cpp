// Per-user files of these tests go below the test's own output folder, one
// folder per process, as the tests run in parallel.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "framework/base/SystemHelpers.h"

namespace {

class AppDataFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* out = std::getenv("VIREO_TEST_OUTPUT");
    Vireo::SetAppDataFolder(std::string(out ? out : "/tmp") + "/appdata-" + std::to_string(getpid()) + "/");
  }
};

const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new AppDataFolder);

}  // namespace
