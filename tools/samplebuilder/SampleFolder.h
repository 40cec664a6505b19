#pragma once
// The installation folder being built: files are written below a fresh
// folder beside the target and the whole folder then replaces the old one,
// so a build that fails half-way never leaves a mixed installation.

#include <cstdint>
#include <string>
#include <vector>

class SampleFolder {
 public:
  // Starts a fresh folder "<target>.new" (removing what an earlier failed
  // build left there).
  explicit SampleFolder(std::string target);

  // Writes a file below the folder, making its folders; every step checked.
  bool Write(const std::string& relativePath, const std::vector<std::uint8_t>& bytes);
  bool Write(const std::string& relativePath, const std::string& text);
  // Where a file below the folder lives now.
  std::string PathOf(const std::string& relativePath) const { return mBuilding + "/" + relativePath; }
  // Writes a file anywhere (its folder must exist); false on any failed step.
  static bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
  // Replaces the target with the finished folder.
  bool Commit();

  const std::string& Error() const { return mError; }

 private:
  bool Fail(const std::string& message);

  std::string mTarget;
  std::string mBuilding;
  std::string mError;
};

// Reads a whole file; false when it cannot be read.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>* bytes);
