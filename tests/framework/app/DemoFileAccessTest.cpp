/*
 * Runs file operations through a DemoStream twice, first recording against an in-memory file
 * system and then replaying against an empty one, and compares the two sets of answers. The touch
 * counter of the fake shows whether a call reached the files or was answered by the stream.
 * Further cases cover a replay the user has closed, a read kept out of the demo, and a call with
 * no demo at all.
 */
#include <gtest/gtest.h>

#include <map>

#include "framework/app/DemoFileAccess.h"

namespace Vireo {
namespace {

// An in-memory file system that counts every touch.
class MemoryFiles : public DemoFileSystem {
 public:
  std::map<std::string, std::vector<std::uint8_t>> mFiles;
  bool mWritable = true;
  // Counted before the outcome is known, so failed lookups and refused writes show up too.
  int mTouches = 0;

  bool Exists(const std::string& path) override {
    ++mTouches;
    return mFiles.count(path) != 0;
  }
  bool Read(const std::string& path, std::vector<std::uint8_t>& bytes) override {
    ++mTouches;
    auto it = mFiles.find(path);
    if (it == mFiles.end()) return false;
    bytes = it->second;
    return true;
  }
  bool Write(const std::string& path, const std::uint8_t* data, int count) override {
    ++mTouches;
    if (!mWritable) return false;
    mFiles[path].assign(data, data + count);
    return true;
  }
};

// Built from pointer and length, so the bytes need no terminator and an empty buffer gives an
// empty string.
std::string Text(const Buffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.GetDataPtr()), buffer.GetDataLen());
}

// The sequence of the four operations, run once against the files and once
// from the recording against a file system that must not be touched.
struct Results {
  bool exists[2];
  bool read[3];
  std::string text[3];
  bool written[2];
};

// Both runs must make the same calls in the same order, because a replay takes each result from
// the stream in the order it was recorded. One buffer serves all three reads, so each text also
// shows what the previous read left behind: "10", then "" from the empty file, then still "" after
// the missing one.
Results RunOperations(const DemoContext& demo, DemoFileSystem& files) {
  Results r{};
  Buffer buffer;
  buffer.WriteString("untouched");
  r.exists[0] = DemoFileExists(demo, files, "Sounds\\Vol.cfg");
  r.exists[1] = DemoFileExists(demo, files, "missing.txt");
  r.read[0] = DemoReadBufferFromFile(demo, files, "Sounds\\Vol.cfg", &buffer, false);
  r.text[0] = Text(buffer);
  r.read[1] = DemoReadBufferFromFile(demo, files, "empty.dat", &buffer, false);
  r.text[1] = Text(buffer);
  r.read[2] = DemoReadBufferFromFile(demo, files, "missing.txt", &buffer, false);
  r.text[2] = Text(buffer);
  const std::uint8_t save[] = {'p', 'r', 'o'};
  r.written[0] = DemoWriteBytesToFile(demo, files, "Save\\Profiles.dat", save, 3);
  Buffer out;
  out.WriteInt32(5);
  r.written[1] = DemoWriteBufferToFile(demo, files, "Save\\Other.dat", out);
  return r;
}

TEST(DemoFileAccessTest, ReplayGivesRecordedAnswersWithoutTouchingFiles) {
  MemoryFiles disk;
  disk.mFiles["Sounds\\Vol.cfg"] = {'1', '0'};
  disk.mFiles["empty.dat"] = {};
  disk.mWritable = false;  // a write reported as failed fails again on replay
  DemoStream stream;
  stream.SetRecording(true);
  // All seven calls carry update 7; the replay has to pass the same number, since a recorded
  // result is handed out only at its own update.
  const Results live = RunOperations({&stream, 7}, disk);
  EXPECT_TRUE(live.exists[0]);
  EXPECT_FALSE(live.exists[1]);
  EXPECT_EQ(live.text[0], "10");
  EXPECT_TRUE(live.read[1]);  // a zero-length file reads as success
  EXPECT_EQ(live.text[1], "");
  EXPECT_FALSE(live.read[2]);
  EXPECT_EQ(live.text[2], "");  // left as it was
  EXPECT_FALSE(live.written[0]);

  const std::vector<std::uint8_t> file = stream.BuildFile("v", 7);
  DemoStream replay;
  std::string error;
  ASSERT_TRUE(replay.ReadHeader(file.data(), file.size(), "v", error)) << error;
  replay.SetPlaying(true);
  MemoryFiles empty;
  const Results again = RunOperations({&replay, 7}, empty);
  EXPECT_EQ(empty.mTouches, 0);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(again.exists[i], live.exists[i]);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(again.read[i], live.read[i]);
    EXPECT_EQ(again.text[i], live.text[i]);
  }
  for (int i = 0; i < 2; ++i) EXPECT_EQ(again.written[i], live.written[i]);
  // Seven results were recorded and seven taken, with nothing left over.
  EXPECT_TRUE(replay.IsExhausted());
}

TEST(DemoFileAccessTest, AfterTheUserClosedAnswersAreFixed) {
  DemoStream replay;
  // The recorded answer is false while the expected one is true, so an answer taken from the
  // stream would fail the test.
  replay.WriteResultBit(0, DEMO_FILE_EXISTS, false);
  replay.SetPlaying(true);
  replay.SetUserClosed(true);
  MemoryFiles empty;
  Buffer buffer;
  const std::uint8_t byte = 0;
  EXPECT_TRUE(DemoFileExists({&replay, 0}, empty, "a"));
  EXPECT_TRUE(DemoWriteBytesToFile({&replay, 0}, empty, "a", &byte, 1));
  EXPECT_FALSE(DemoReadBufferFromFile({&replay, 0}, empty, "a", &buffer, false));
  EXPECT_EQ(empty.mTouches, 0);
  EXPECT_FALSE(replay.IsExhausted());  // the stream was not read
}

TEST(DemoFileAccessTest, DontWriteToDemoReadsTheRealFile) {
  MemoryFiles disk;
  disk.mFiles["vireoapp.dmo"] = {'d'};
  DemoStream stream;
  stream.SetRecording(true);
  Buffer buffer;
  EXPECT_TRUE(DemoReadBufferFromFile({&stream, 0}, disk, "vireoapp.dmo", &buffer, true));
  EXPECT_EQ(stream.GetBuffer().GetDataLen(), 0);
  // The stream is still empty, so a successful read now can only come from the disk.
  stream.SetPlaying(true);
  EXPECT_TRUE(DemoReadBufferFromFile({&stream, 0}, disk, "vireoapp.dmo", &buffer, true));
  EXPECT_EQ(Text(buffer), "d");
  // Without a demo the calls reach the files directly.
  EXPECT_TRUE(DemoFileExists({}, disk, "vireoapp.dmo"));
}

}  // namespace
}  // namespace Vireo
