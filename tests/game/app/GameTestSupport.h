#pragma once
// Fixtures of the game's tests: a folder of the test's own (the file layer
// resolves names against the current folder), an application that collects
// its popups and keeps its registry values under a key of the test's own,
// and the little-endian pieces of a META file.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/app/GameApp.h"
#include "tests/framework/resources/TestFolder.h"

namespace alembra::test {

// The framework tests' fixture, with the name these tests give its writer.
class TestFolder : public ::TestFolder {
 protected:
  static void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) { WriteFile(path, bytes); }
};

class TestGameApp : public GameApp {
 public:
  TestGameApp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    mRegKey += "Test\\" + std::string(info->test_suite_name()) + "." + info->name();
  }
  void Popup(const std::string& text) override { mPopups.push_back(text); }
  std::vector<std::string> mPopups;
};

// Builds META bytes field by field.
struct MetaBytes {
  std::vector<std::uint8_t> bytes;
  MetaBytes& Raw(std::initializer_list<std::uint8_t> b) {
    bytes.insert(bytes.end(), b);
    return *this;
  }
  MetaBytes& I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  MetaBytes& F32(float v) {
    std::int32_t bits;
    std::memcpy(&bits, &v, 4);
    return I32(bits);
  }
  MetaBytes& F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    I32(static_cast<std::int32_t>(bits));
    return I32(static_cast<std::int32_t>(bits >> 32));
  }
  MetaBytes& Units(std::initializer_list<char16_t> units) {
    for (char16_t u : units) bytes.push_back(static_cast<std::uint8_t>(u)), bytes.push_back(u >> 8);
    return *this;
  }
  MetaBytes& Header(std::int32_t version = 1) { return Raw({'M', 'E', 'T', 'A'}).I32(version); }
  // Counts of zero for the sections from the given one (0 ints ... 9 arrays)
  // to the end; the string section takes its length field too.
  MetaBytes& EmptyFrom(int section) {
    for (int s = section; s < 10; ++s) {
      I32(0);
      if (s == 4) I32(0);
    }
    return *this;
  }
};

}  // namespace alembra::test
