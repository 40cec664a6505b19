/*
 * Collects a build's output in a separate folder, which Commit then renames to the target. Write
 * and Commit record a failure through Fail, and the message stays in mError. A caller can
 * therefore issue many Writes unchecked and test once at the end, since Commit refuses to touch
 * the target after an earlier failure.
 */
#include "tools/samplebuilder/SampleFolder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

SampleFolder::SampleFolder(std::string target) : mTarget(std::move(target)), mBuilding(mTarget + ".new") {
  std::error_code ec;
  fs::remove_all(mBuilding, ec);
  fs::create_directories(mBuilding, ec);
  if (ec) Fail("cannot make " + mBuilding + ": " + ec.message());
}

bool SampleFolder::Fail(const std::string& message) {
  // The first message wins, since later failures are often only its consequences.
  if (mError.empty()) mError = message;
  return false;
}

bool SampleFolder::Write(const std::string& relativePath, const std::vector<std::uint8_t>& bytes) {
  const fs::path path = PathOf(relativePath);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return Fail("cannot make " + path.parent_path().string() + ": " + ec.message());
  if (!WriteFile(path.string(), bytes)) return Fail("cannot write " + path.string());
  return true;
}

bool SampleFolder::WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  // An empty vector's data() may be null, so fwrite is skipped and an empty file counts as
  // written.
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose flushes buffered bytes, so a full disk may only show here; it runs even after a short
  // write.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

bool SampleFolder::Write(const std::string& relativePath, const std::string& text) {
  return Write(relativePath, std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool SampleFolder::Commit() {
  if (!mError.empty()) return false;
  std::error_code ec;
  // A rename cannot replace a non-empty folder; a missing target is no error here.
  fs::remove_all(mTarget, ec);
  if (ec) return Fail("cannot remove " + mTarget + ": " + ec.message());
  fs::rename(mBuilding, mTarget, ec);
  if (ec) return Fail("cannot rename " + mBuilding + " to " + mTarget + ": " + ec.message());
  return true;
}

bool ReadFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
  bytes->clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::uint8_t chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
  // fread returns 0 at the end and on error alike; only ferror tells them apart. After a failure,
  // bytes keeps what was read so far.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}
