#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "framework/app/DemoStream.h"
#include "platform/win32/WinMessages.h"

namespace Vireo {
namespace {

// Records every call a replay makes, stamped with the update it came at.
class LogPlayer : public DemoPlayer {
 public:
  int mNow = 0;
  bool mShuttingDown = false;
  std::vector<std::string> mCalls;

  void Log(const std::string& text) { mCalls.push_back(std::to_string(mNow) + " " + text); }
  void DemoMouseMove(int x, int y) override { Log("move " + std::to_string(x) + "," + std::to_string(y)); }
  void DemoMouseButton(int x, int y, bool down, int code) override {
    Log(std::string(down ? "down " : "up ") + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(code));
  }
  void DemoActivate(bool active) override { Log(active ? "active" : "inactive"); }
  void DemoMinimise(bool minimised) override { Log(minimised ? "minimised" : "restored"); }
  void DemoKeyDown(int key) override { Log("keydown " + std::to_string(key)); }
  void DemoKeyUp(int key) override { Log("keyup " + std::to_string(key)); }
  void DemoKeyChar(int ch) override { Log("char " + std::to_string(ch)); }
  void DemoClose() override {
    Log("close");
    mShuttingDown = true;
  }
  void DemoMouseEnter() override { Log("enter"); }
  void DemoMouseExit(int x, int y) override { Log("exit " + std::to_string(x) + "," + std::to_string(y)); }
  void DemoLoadingCompleted() override { Log("loaded"); }
  void DemoMouseWheel(int steps) override { Log("wheel " + std::to_string(steps)); }
  void DemoDisplayState(bool windowed, int rate) override {
    Log(std::string(windowed ? "windowed " : "fullscreen ") + std::to_string(rate));
  }
  bool DemoShuttingDown() override { return mShuttingDown; }
};

// The stream's bits in stream order, as '0' and '1'.
std::string Bits(const Buffer& buffer) {
  std::string out;
  const std::uint8_t* data = buffer.GetDataPtr();
  for (int i = 0; i < buffer.GetDataBitSize(); ++i) out += ((data[i / 8] >> (i % 8)) & 1) ? '1' : '0';
  return out;
}

// Fields written least significant bit first, as the format describes them.
std::string Fields(std::initializer_list<std::pair<int, int>> fields) {
  std::string out;
  for (auto [value, count] : fields)
    for (int i = 0; i < count; ++i) out += ((static_cast<unsigned>(value) >> i) & 1) ? '1' : '0';
  return out;
}

// Replays a whole stream the way the main loop does: the due events at each
// update, then the gate before the next update. Process leaves no command due,
// so the gate holds the update back only once the stream has ended.
std::vector<std::string> ReplayAll(DemoStream& demo, int maxUpdates = 1000) {
  LogPlayer player;
  for (int now = 0; now <= maxUpdates && !player.mShuttingDown; ++now) {
    player.mNow = now;
    demo.Process(now, player);
    if (player.mShuttingDown) break;
    demo.LoadingCompletionHandled();  // the loop runs a replayed completion's handler here
    const bool hold = demo.HoldUpdate(now, player);
    EXPECT_EQ(hold, demo.IsExhausted()) << now;
    if (hold) break;
  }
  return player.mCalls;
}

struct EncodingCase {
  const char* name;
  std::function<void(DemoStream&)> write;
  std::string bits;
};

TEST(DemoStreamTest, EventEncodings) {
  const uint8_t reg[4] = {0x0A, 0x00, 0x00, 0x00};
  const uint8_t file[2] = {'h', 'i'};
  const std::vector<EncodingCase> cases = {
      {"relative move (31,-31)", [](DemoStream& d) { d.WriteMouseMove(0, 31, -31); },
       Fields({{0, 4}, {1, 1}, {0, 1}, {31, 6}, {-31, 6}})},
      {"absolute move (32,0)", [](DemoStream& d) { d.WriteMouseMove(0, 32, 0); },
       Fields({{0, 4}, {0, 1}, {0, 5}, {32, 12}, {0, 12}})},
      {"same position writes nothing", [](DemoStream& d) { d.WriteMouseMove(0, 0, 0); }, ""},
      {"left button down", [](DemoStream& d) { d.WriteMouseButton(0, 0, 0, true, 1); },
       Fields({{0, 4}, {1, 1}, {1, 1}, {1, 1}, {1, 3}})},
      {"right double click up after a move", [](DemoStream& d) { d.WriteMouseButton(0, 2, 3, false, -2); },
       Fields({{0, 4}, {1, 1}, {0, 1}, {2, 6}, {3, 6}, {0, 4}, {1, 1}, {1, 1}, {0, 1}, {-2, 3}})},
      {"activation", [](DemoStream& d) { d.WriteActivate(0, true); }, Fields({{0, 4}, {0, 1}, {1, 5}, {1, 1}})},
      {"minimise", [](DemoStream& d) { d.WriteMinimise(0, true); }, Fields({{0, 4}, {0, 1}, {2, 5}, {1, 8}})},
      {"key down", [](DemoStream& d) { d.WriteKeyDown(0, 0x41); }, Fields({{0, 4}, {0, 1}, {3, 5}, {0x41, 8}})},
      {"key up", [](DemoStream& d) { d.WriteKeyUp(0, 0x0D); }, Fields({{0, 4}, {0, 1}, {4, 5}, {0x0D, 8}})},
      {"character, always wide", [](DemoStream& d) { d.WriteKeyChar(0, 0x0416); },
       Fields({{0, 4}, {0, 1}, {5, 5}, {1, 1}, {0x0416, 16}})},
      {"close", [](DemoStream& d) { d.WriteClose(0); }, Fields({{0, 4}, {0, 1}, {6, 5}})},
      {"mouse enters", [](DemoStream& d) { d.WriteMouseEnter(0); }, Fields({{0, 4}, {0, 1}, {7, 5}})},
      {"mouse leaves", [](DemoStream& d) { d.WriteMouseExit(0); }, Fields({{0, 4}, {0, 1}, {8, 5}})},
      {"loading completed", [](DemoStream& d) { d.WriteLoadingCompleted(0); }, Fields({{0, 4}, {0, 1}, {9, 5}})},
      {"registry read", [&](DemoStream& d) { d.WriteRegistryRead(0, true, 4, reg, 4); },
       Fields({{0, 4}, {0, 1}, {11, 5}, {1, 1}, {4, 32}, {4, 32}, {0x0A, 8}, {0, 8}, {0, 8}, {0, 8}})},
      {"registry read failed", [](DemoStream& d) { d.WriteRegistryRead(0, false, 0, nullptr, 0); },
       Fields({{0, 4}, {0, 1}, {11, 5}, {0, 1}})},
      {"registry write", [](DemoStream& d) { d.WriteResultBit(0, DEMO_REGISTRY_WRITE, true); },
       Fields({{0, 4}, {0, 1}, {12, 5}, {1, 1}})},
      {"file exists", [](DemoStream& d) { d.WriteResultBit(0, DEMO_FILE_EXISTS, false); },
       Fields({{0, 4}, {0, 1}, {14, 5}, {0, 1}})},
      {"file read", [&](DemoStream& d) { d.WriteFileRead(0, true, file, 2); },
       Fields({{0, 4}, {0, 1}, {15, 5}, {1, 1}, {2, 32}, {'h', 8}, {'i', 8}})},
      {"file write", [](DemoStream& d) { d.WriteResultBit(0, DEMO_FILE_WRITE, true); },
       Fields({{0, 4}, {0, 1}, {16, 5}, {1, 1}})},
      {"HTTP result", [](DemoStream& d) { d.WriteHTTPResult(0, 7, 0, "ok"); },
       Fields({{0, 4}, {0, 1}, {17, 5}, {7, 32}, {0, 8}, {2, 16}, {'o', 8}, {'k', 8}})},
      {"synchronised block", [&](DemoStream& d) { d.WriteSyncBlock(0, file, 1); },
       Fields({{0, 4}, {0, 1}, {18, 5}, {1, 32}, {'h', 8}})},
      {"mouse wheel", [](DemoStream& d) { d.WriteMouseWheel(0, -2); }, Fields({{0, 4}, {0, 1}, {21, 5}, {-2, 8}})},
      {"display state", [](DemoStream& d) { d.WriteDisplayState(0, true, 60); },
       Fields({{0, 4}, {0, 1}, {23, 5}, {1, 8}, {60, 8}})},
      {"gap of 40: two fillers and a delta of 10", [](DemoStream& d) { d.WriteClose(40); },
       Fields({{15, 4}, {0, 1}, {31, 5}, {15, 4}, {0, 1}, {31, 5}, {10, 4}, {0, 1}, {6, 5}})},
  };
  for (const EncodingCase& c : cases) {
    DemoStream demo;
    c.write(demo);
    EXPECT_EQ(Bits(demo.GetBuffer()), c.bits) << c.name;
  }
}

// The queued window messages by their Windows numbers, and what their
// recorded events replay as.
TEST(DemoStreamTest, WindowMessagesRecordTheirEvents) {
  auto lp = [](int x, int y) { return static_cast<LPARAM>((static_cast<DWORD>(y & 0xFFFF) << 16) | (x & 0xFFFF)); };
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool toMain, toApp;
    std::vector<std::string> replayed;
  };
  const std::vector<Case> cases = {
      {0x0200, 0, lp(10, 20), true, true, {"move 10,20"}},            // WM_MOUSEMOVE
      {0x0201, 0, lp(0, 0), true, true, {"move 0,0", "down 0,0 1"}},  // WM_LBUTTONDOWN in place
      {0x0202, 0, lp(-3, 5), true, true, {"move -3,5", "up -3,5 1"}},
      {0x0203, 0, lp(100, 5), true, true, {"move 100,5", "down 100,5 2"}},
      {0x0204, 0, lp(0, 0), true, true, {"move 0,0", "down 0,0 -1"}},
      {0x0205, 0, lp(0, 0), true, true, {"move 0,0", "up 0,0 -1"}},
      {0x0206, 0, lp(0, 0), true, true, {"move 0,0", "down 0,0 -2"}},
      {0x0207, 0, lp(0, 0), true, true, {"move 0,0", "down 0,0 3"}},
      {0x0208, 0, lp(-100, -200), true, true, {"move 0,0", "up 0,0 3"}},  // clamped
      {0x020A, static_cast<WPARAM>(static_cast<DWORD>(-240) << 16), 0, true, true, {"wheel -2"}},
      {0x020A, static_cast<WPARAM>(60u << 16), 0, true, true, {"wheel 0"}},
      {0x0100, 0x41, 0, true, true, {"keydown 65"}},  // WM_KEYDOWN
      {0x0104, 0x12, 0, true, true, {"keydown 18"}},  // WM_SYSKEYDOWN
      {0x0101, 0x41, 0, true, true, {"keyup 65"}},
      {0x0105, 0x12, 0, true, true, {"keyup 18"}},
      {0x0102, 0x044F, 0, true, true, {"char 1103"}},  // WM_CHAR
      {0x0005, 1, 0, true, true, {"minimised"}},       // WM_SIZE, SIZE_MINIMIZED
      {0x0005, 2, 0, false, false, {"restored"}},
      {0x001C, 1, 0, true, true, {"active"}},  // WM_ACTIVATEAPP
      {0x001C, 1, 0, false, true, {}},
      {0x0010, 0, 0, false, true, {"close"}},  // WM_CLOSE to the invisible window
      {0x0010, 0, 0, false, false, {}},
      {0x000F, 0, 0, true, true, {}},  // WM_PAINT is not input
  };
  for (const Case& c : cases) {
    DemoStream demo;
    demo.WriteMessage(0, c.message, c.wParam, c.lParam, c.toMain, c.toApp);
    demo.SetPlaying(true);
    std::vector<std::string> expected;
    for (const std::string& call : c.replayed) expected.push_back("0 " + call);
    EXPECT_EQ(ReplayAll(demo), expected) << std::hex << c.message;
  }
}

// A recording made by hand from the format: display state at update 0, key A
// down at update 3, close at update 20 (a filler covers 15 of the 17 updates).
const std::vector<std::uint8_t> kHandMade = {
    0x78, 0xEF, 0xBE, 0x42,                          // magic
    0x02, 0x00, 0x00, 0x00,                          // version
    0x78, 0x56, 0x34, 0x12,                          // seed
    0x03, 0x00, '1',  '.',  '0',                     // product version
    0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // marker block: no markers
    0x14, 0x00, 0x00, 0x00,                          // 20 updates
    0xE0, 0x06, 0xF0, 0x8C, 0x11, 0xF4, 0xBE, 0x30,  // the stream
};

TEST(DemoStreamTest, FileLayoutMatchesHandMadeRecording) {
  DemoStream demo;
  demo.SetRecording(true);
  demo.SetSeed(0x12345678);
  demo.WriteDisplayState(0, true, 60);
  demo.WriteKeyDown(3, 0x41);
  demo.WriteClose(20);
  EXPECT_EQ(demo.BuildFile("1.0", 20), kHandMade);

  DemoStream replay;
  std::string error;
  ASSERT_TRUE(replay.ReadHeader(kHandMade.data(), kHandMade.size(), "1.0", error)) << error;
  EXPECT_EQ(replay.GetSeed(), 0x12345678u);
  EXPECT_EQ(replay.GetTotalUpdates(), 20);
  EXPECT_EQ(replay.GetVersion(), 2);
  replay.SetPlaying(true);
  EXPECT_EQ(ReplayAll(replay), (std::vector<std::string>{"0 windowed 60", "3 keydown 65", "20 close"}));
}

TEST(DemoStreamTest, WrittenFileReadsBack) {
  DemoStream demo;
  demo.SetRecording(true);
  demo.Markers().push_back({"Level 2", 1234});
  demo.Markers().push_back({"", 5});
  demo.WriteDisplayState(0, false, 75);
  const std::string path =
      std::string(std::getenv("VIREO_TEST_OUTPUT") ? std::getenv("VIREO_TEST_OUTPUT") : ".") + "/written.dmo";
  ASSERT_TRUE(demo.WriteFile(path, "v", 2000));
  DemoStream replay;
  std::string error;
  ASSERT_TRUE(replay.ReadFile(path, "v", error)) << error;
  ASSERT_EQ(replay.Markers().size(), 2u);
  EXPECT_EQ(replay.Markers()[0].mName, "Level 2");
  EXPECT_EQ(replay.Markers()[0].mUpdateCount, 1234);
  EXPECT_EQ(replay.Markers()[1].mUpdateCount, 5);
  EXPECT_EQ(replay.GetTotalUpdates(), 2000);
  std::remove(path.c_str());
  EXPECT_FALSE(replay.ReadFile(path, "v", error));
  EXPECT_EQ(error, "Demo file not found: " + path);
}

// Mended: the reader used to stop at 255 bytes of the product version, so a
// longer string written by the writer never matched.
TEST(DemoStreamTest, LongProductVersionReadsBackWhole) {
  const std::string version(300, 'x');
  DemoStream demo;
  demo.WriteClose(0);
  const std::vector<std::uint8_t> file = demo.BuildFile(version, 0);
  DemoStream replay;
  std::string error;
  EXPECT_TRUE(replay.ReadHeader(file.data(), file.size(), version, error)) << error;
  EXPECT_FALSE(replay.ReadHeader(file.data(), file.size(), version + "y", error));
  EXPECT_EQ(error, "This demo file appears to be for '" + version + "'");
}

TEST(DemoStreamTest, HeaderErrors) {
  auto with = [](std::function<void(std::vector<std::uint8_t>&)> change) {
    std::vector<std::uint8_t> file = kHandMade;
    change(file);
    return file;
  };
  const std::string invalid = "Invalid demo file.";
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"empty", {}, invalid},
      {"magic", with([](auto& f) { f[0] = 0x79; }), invalid},
      {"version 3", with([](auto& f) { f[4] = 3; }), invalid},
      {"other product", with([](auto& f) { f[16] = '1'; }), "This demo file appears to be for '1.1'"},
      {"version string past the end", with([](auto& f) { f[12] = 0xFF; }), invalid},
      {"marker block as long as the rest", with([](auto& f) { f[17] = 16; }), invalid},
      {"marker count beyond the block", with([](auto& f) { f[21] = 1; }), invalid},
      {"negative marker count", with([](auto& f) { f[24] = 0x80; }), invalid},
      {"no stream byte", with([](auto& f) { f.resize(29); }), invalid},
      {"no update count", with([](auto& f) { f.resize(27); }), invalid},
  };
  for (const Case& c : cases) {
    DemoStream demo;
    std::string error;
    EXPECT_FALSE(demo.ReadHeader(c.file.data(), c.file.size(), "1.0", error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST(DemoStreamTest, VersionOneHasNoMarkerBlock) {
  std::vector<std::uint8_t> file = {0x78, 0xEF, 0xBE, 0x42, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 'v', 0x05, 0, 0, 0};
  DemoStream source;
  source.WriteKeyUp(5, 13);
  file.insert(file.end(), source.GetBuffer().GetDataPtr(),
              source.GetBuffer().GetDataPtr() + source.GetBuffer().GetDataLen());
  DemoStream demo;
  std::string error;
  ASSERT_TRUE(demo.ReadHeader(file.data(), file.size(), "v", error)) << error;
  EXPECT_EQ(demo.GetVersion(), 1);
  EXPECT_TRUE(demo.Markers().empty());
  demo.SetPlaying(true);
  EXPECT_EQ(ReplayAll(demo), (std::vector<std::string>{"5 keyup 13"}));
}

// Mended: a mouse message that left the mouse in place was recorded with no
// move, while live it handed the widgets one (a drag for a held button).
TEST(DemoStreamTest, EveryMouseMessageRecordsAMoveEvenInPlace) {
  DemoStream demo;
  demo.WriteMessage(0, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100), true, true);
  demo.WriteMessage(1, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100), true, true);
  demo.WriteMessage(2, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 100), true, true);
  demo.WriteMessage(3, WM_LBUTTONUP, 0, MAKELPARAM(110, 100), true, true);
  demo.WriteMessage(4, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(110, 100), true, true);
  demo.SetPlaying(true);
  EXPECT_EQ(ReplayAll(demo),
            (std::vector<std::string>{"0 move 100,100", "1 move 100,100", "1 down 100,100 1", "2 move 100,100",
                                      "3 move 110,100", "3 up 110,100 1", "4 move 110,100", "4 down 110,100 -1"}));
}

// Mended: absolute coordinates used to replay modulo 4096.
TEST(DemoStreamTest, AbsoluteCoordinatesAreClampedWhenRecording) {
  DemoStream demo;
  demo.WriteMouseMove(0, -40, 5000);
  demo.WriteMouseMove(1, 10, 4090);  // relative to the clamped position
  EXPECT_EQ(demo.GetLastMouseX(), 10);
  demo.WriteMouseButton(2, 10, 4090, true, 3);
  demo.SetPlaying(true);
  EXPECT_EQ(ReplayAll(demo), (std::vector<std::string>{"0 move 0,4095", "1 move 10,4090", "2 down 10,4090 3"}));
}

TEST(DemoStreamTest, PaddingOfTheLastByteIsNoEvent) {
  DemoStream demo;
  demo.WriteKeyDown(0, 1);  // 18 bits: 6 bits of padding in the file
  const std::vector<std::uint8_t> file = demo.BuildFile("v", 0);
  DemoStream replay;
  std::string error;
  ASSERT_TRUE(replay.ReadHeader(file.data(), file.size(), "v", error));
  replay.SetPlaying(true);
  EXPECT_EQ(ReplayAll(replay), (std::vector<std::string>{"0 keydown 1"}));
}

// Mended: recorded 32-bit lengths were trusted.
TEST(DemoStreamTest, RecordedLengthsAreBoundedByTheStream) {
  for (int id : {DEMO_FILE_READ, DEMO_SYNC, DEMO_REGISTRY_READ}) {
    DemoStream demo;
    demo.WriteNormal(0, id);
    if (id != DEMO_SYNC) demo.GetBuffer().WriteBits(1, 1);
    if (id == DEMO_REGISTRY_READ) demo.GetBuffer().WriteInt32(1);
    demo.GetBuffer().WriteInt32(-16);  // 4 GB announced
    demo.GetBuffer().WriteInt32(0x11223344);
    demo.WriteKeyDown(0, 9);
    const std::vector<std::uint8_t> file = demo.BuildFile("v", 0);
    DemoStream checked;
    std::string error;
    EXPECT_FALSE(checked.ReadHeader(file.data(), file.size(), "v", error)) << id;
    EXPECT_EQ(error, "Invalid demo file.");

    demo.SetPlaying(true);
    demo.GetBuffer().ResetReadPos();
    Buffer out;
    std::uint32_t type = 0, length = 16;
    std::uint8_t data[16];
    const bool taken = id == DEMO_FILE_READ ? demo.TakeFileRead(0, &out)
                       : id == DEMO_SYNC    ? demo.TakeSyncBlock(0, &out)
                                            : demo.TakeRegistryRead(0, &type, data, &length);
    EXPECT_FALSE(taken) << id;
    EXPECT_TRUE(demo.IsExhausted()) << id;
  }
}

TEST(DemoStreamTest, RegistryReadLargerThanTheBufferKeepsTheStreamAligned) {
  const std::uint8_t value[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  DemoStream demo;
  demo.WriteRegistryRead(0, true, 3, value, 8);
  demo.WriteRegistryRead(0, true, 4, value, 4);
  demo.SetPlaying(true);
  std::uint32_t type = 0, length = 4;
  std::uint8_t data[4] = {};
  EXPECT_FALSE(demo.TakeRegistryRead(0, &type, data, &length));
  length = 4;
  EXPECT_TRUE(demo.TakeRegistryRead(0, &type, data, &length));
  EXPECT_EQ(type, 4u);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(data[3], 4);
}

// The results recorded inside calls are taken by the same calls on replay:
// one made during an update carries that update's count and is read ahead of
// it; one made while an input event was handled follows that event.
TEST(DemoStreamTest, ResultsAreTakenByTheirCalls) {
  DemoStream demo;
  demo.WriteKeyDown(2, 65);
  demo.WriteResultBit(2, DEMO_FILE_EXISTS, true);  // made by the key handler
  demo.WriteResultBit(5, DEMO_FILE_WRITE, false);  // made inside update 5
  demo.WriteKeyUp(5, 65);
  demo.SetPlaying(true);

  struct KeyPlayer : LogPlayer {
    DemoStream* demo;
    bool exists = false;
    void DemoKeyDown(int key) override {
      LogPlayer::DemoKeyDown(key);
      exists = demo->TakeResultBit(mNow, DEMO_FILE_EXISTS);
    }
  } player;
  player.demo = &demo;
  bool written = true;
  for (int now = 0; now <= 6; ++now) {
    player.mNow = now;
    demo.Process(now, player);
    if (demo.HoldUpdate(now, player)) {
      EXPECT_TRUE(demo.IsExhausted()) << now;
      break;
    }
    if (now + 1 == 5) written = demo.TakeResultBit(now + 1, DEMO_FILE_WRITE);  // the update that makes count 5
  }
  EXPECT_TRUE(player.exists);
  EXPECT_FALSE(written);
  EXPECT_EQ(player.mCalls, (std::vector<std::string>{"2 keydown 65", "5 keyup 65"}));
}

// The chosen reading for result events that no call took: the replay never
// waits for them. A due result event is left for its call for one pass; one
// still there at the next pass or at the next update is dropped with its
// payload, and the events behind it replay at their update.
TEST(DemoStreamTest, UntakenResultEventsNeverStallReplay) {
  const std::uint8_t bytes[3] = {1, 2, 3};
  DemoStream demo;
  demo.WriteFileRead(3, true, bytes, 3);
  demo.WriteKeyDown(3, 10);
  demo.WriteSyncBlock(4, bytes, 3);
  demo.WriteHTTPResult(4, 1, 0, "body");
  demo.WriteKeyDown(6, 11);
  demo.WriteResultBit(7, DEMO_FILE_EXISTS, true);
  demo.WriteKeyUp(7, 11);
  demo.WriteResultBit(8, DEMO_FILE_EXISTS, true);
  demo.WriteKeyUp(9, 12);
  demo.SetPlaying(true);

  LogPlayer player;
  for (int now = 0; now <= 12 && !demo.IsExhausted(); ++now) {
    player.mNow = now;
    demo.Process(now, player);
    if (now == 4) demo.Process(now, player);  // a second pass drops what is left
    while (demo.HoldUpdate(now, player) && !demo.IsExhausted()) {
    }
  }
  EXPECT_EQ(player.mCalls, (std::vector<std::string>{"3 keydown 10", "6 keydown 11", "7 keyup 11", "9 keyup 12"}));
  EXPECT_TRUE(demo.IsExhausted());
}

// The gate replays what it uncovers and asks the caller to look again, so a
// loading completion behind an untaken result is seen before the update.
TEST(DemoStreamTest, GateReplaysCommandsBehindDroppedResults) {
  DemoStream demo;
  demo.WriteResultBit(2, DEMO_REGISTRY_WRITE, true);
  demo.WriteLoadingCompleted(2);
  demo.WriteKeyDown(3, 1);
  demo.SetPlaying(true);
  LogPlayer player;
  player.mNow = 2;
  demo.Process(2, player);
  EXPECT_TRUE(player.mCalls.empty());
  EXPECT_TRUE(demo.HoldUpdate(2, player));
  EXPECT_TRUE(demo.LoadingCompletedReplayed());
  EXPECT_FALSE(demo.HoldUpdate(2, player));
}

// The loop passes the stream several times at one update while the next
// update is not due: the results recorded by a completion's handler wait for
// it however many passes come first, and the events behind them replay once
// it ran.
TEST(DemoStreamTest, CompletionResultsWaitForTheHandlerThroughRepeatedPasses) {
  const std::uint8_t bytes[2] = {7, 8};
  DemoStream demo;
  demo.WriteLoadingCompleted(4);
  demo.WriteResultBit(4, DEMO_FILE_EXISTS, true);
  demo.WriteFileRead(4, true, bytes, 2);
  demo.WriteKeyDown(4, 9);
  demo.SetPlaying(true);
  LogPlayer player;
  player.mNow = 4;
  for (int pass = 0; pass < 4; ++pass) demo.Process(4, player);
  EXPECT_TRUE(demo.HoldUpdate(4, player) == demo.IsExhausted());
  EXPECT_EQ(player.mCalls, (std::vector<std::string>{"4 loaded"}));
  EXPECT_TRUE(demo.TakeResultBit(4, DEMO_FILE_EXISTS));
  Buffer out;
  ASSERT_TRUE(demo.TakeFileRead(4, &out));
  EXPECT_EQ(out.GetDataLen(), 2);
  demo.LoadingCompletionHandled();
  demo.Process(4, player);
  EXPECT_EQ(player.mCalls, (std::vector<std::string>{"4 loaded", "4 keydown 9"}));
}

// A call that finds no result of its own at its update takes nothing: the
// command, the later event or the other call's result stays for its taker,
// and the stream keeps its layout.
TEST(DemoStreamTest, ATakeLeavesWhatIsNotItsOwnResult) {
  const std::uint8_t bytes[3] = {1, 2, 3};
  DemoStream demo;
  demo.WriteMouseMove(2, 300, 200);
  demo.WriteSyncBlock(3, bytes, 3);
  demo.WriteResultBit(5, DEMO_FILE_EXISTS, true);
  demo.SetPlaying(true);
  LogPlayer player;
  Buffer out;
  EXPECT_FALSE(demo.TakeResultBit(2, DEMO_FILE_EXISTS));  // a command
  player.mNow = 2;
  demo.Process(2, player);
  EXPECT_EQ(player.mCalls, (std::vector<std::string>{"2 move 300,200"}));
  EXPECT_FALSE(demo.TakeSyncBlock(2, &out));              // due at 3
  EXPECT_FALSE(demo.TakeResultBit(3, DEMO_FILE_EXISTS));  // another call's
  ASSERT_TRUE(demo.TakeSyncBlock(3, &out));
  EXPECT_EQ(out.GetDataLen(), 3);
  EXPECT_TRUE(demo.TakeResultBit(5, DEMO_FILE_EXISTS));
  EXPECT_TRUE(demo.IsExhausted());
}

TEST(DemoStreamTest, ResultLeftFromAnEarlierUpdateGoesToNoLaterCall) {
  DemoStream demo;
  demo.WriteResultBit(2, DEMO_FILE_EXISTS, false);
  demo.WriteResultBit(4, DEMO_FILE_EXISTS, true);
  demo.SetPlaying(true);
  LogPlayer player;
  demo.Process(2, player);                               // left for a call at update 2 that never comes
  EXPECT_TRUE(demo.TakeResultBit(4, DEMO_FILE_EXISTS));  // not handed out at 4
}

TEST(DemoStreamTest, AfterTheLastEventNoUpdateRuns) {
  DemoStream demo;
  demo.WriteKeyDown(2, 1);
  demo.SetPlaying(true);
  LogPlayer player;
  EXPECT_FALSE(demo.HoldUpdate(0, player));
  demo.Process(2, player);
  EXPECT_TRUE(demo.HoldUpdate(2, player));
}

TEST(DemoStreamTest, HTTPResultGoesOnlyToItsTransfer) {
  DemoStream demo;
  demo.WriteHTTPResult(1, 7, 3, "page");
  demo.SetPlaying(true);
  int result = -1;
  std::string content;
  EXPECT_FALSE(demo.TakeHTTPResult(0, 7, &result, &content));  // not due yet
  EXPECT_FALSE(demo.TakeHTTPResult(1, 8, &result, &content));
  EXPECT_TRUE(demo.TakeHTTPResult(1, 7, &result, &content));
  EXPECT_EQ(result, 3);
  EXPECT_EQ(content, "page");
}

TEST(DemoStreamTest, LoadingCompletionIsRemembered) {
  DemoStream demo;
  demo.WriteLoadingCompleted(4);
  demo.SetPlaying(true);
  EXPECT_FALSE(demo.LoadingCompletedReplayed());
  EXPECT_EQ(ReplayAll(demo), (std::vector<std::string>{"4 loaded"}));
  EXPECT_TRUE(demo.LoadingCompletedReplayed());
}

TEST(DemoStreamTest, RoundTripOfARandomRun) {
  std::uint32_t state = 12345;
  auto next = [&](int range) {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF) % range;
  };
  DemoStream demo;
  std::vector<std::string> expected;
  int now = 0, x = 0, y = 0;
  for (int i = 0; i < 2000; ++i) {
    now += next(4) == 0 ? next(60) : 0;
    const std::string at = std::to_string(now) + " ";
    switch (next(6)) {
      case 0: {
        const int nx = next(3) ? x + next(63) - 31 : next(4096), ny = next(3) ? y + next(63) - 31 : next(4096);
        const int cx = std::clamp(nx, 0, 4095), cy = std::clamp(ny, 0, 4095);
        const bool far = std::abs(nx - x) > 31 || std::abs(ny - y) > 31;
        demo.WriteMouseMove(now, nx, ny);
        if (nx != x || ny != y) {
          x = far ? cx : nx;
          y = far ? cy : ny;
          expected.push_back(at + "move " + std::to_string(x) + "," + std::to_string(y));
        }
        break;
      }
      case 1: {
        static const int codes[] = {1, 2, -1, -2, 3};
        const int code = codes[next(5)];
        const bool down = next(2) != 0;
        demo.WriteMouseButton(now, x, y, down, code);
        expected.push_back(at + (down ? "down " : "up ") + std::to_string(x) + "," + std::to_string(y) + " " +
                           std::to_string(code));
        break;
      }
      case 2: {
        const int key = next(256);
        demo.WriteKeyDown(now, key);
        expected.push_back(at + "keydown " + std::to_string(key));
        break;
      }
      case 3: {
        const int ch = next(0x10000);
        demo.WriteKeyChar(now, ch);
        expected.push_back(at + "char " + std::to_string(ch));
        break;
      }
      case 4: {
        const int steps = next(256) - 128;
        demo.WriteMouseWheel(now, steps);
        expected.push_back(at + "wheel " + std::to_string(steps));
        break;
      }
      default: {
        const bool active = next(2) != 0;
        demo.WriteActivate(now, active);
        expected.push_back(at + (active ? "active" : "inactive"));
        break;
      }
    }
  }
  const std::vector<std::uint8_t> file = demo.BuildFile("v", now);
  DemoStream replay;
  std::string error;
  ASSERT_TRUE(replay.ReadHeader(file.data(), file.size(), "v", error)) << error;
  replay.SetPlaying(true);
  EXPECT_EQ(ReplayAll(replay, now + 1), expected);
}

}  // namespace
}  // namespace Vireo

namespace Vireo {
namespace {

// Header numbers the replay controls compute with: a total beyond the
// signed 32-bit range is refused at load; a marker outside 0..total is read
// past and left out of the markers, the file still loads.
TEST(DemoStreamTest, TotalsOutsideTheirRangeAreRefusedAndSuchMarkersLeftOut) {
  // clang-format off
  const struct { const char* what; std::uint32_t total; int marker; bool loads; bool kept; } cases[] = {
      {"the largest total", 0x7FFFFFFFu, 5, true, true},
      {"a total of 2^31", 0x80000000u, 5, false, false},
      {"a total of 2^32 - 1", 0xFFFFFFFFu, 5, false, false},
      {"a marker at the end", 100, 100, true, true},
      {"a marker at the start", 100, 0, true, true},
      {"a marker past the end", 100, 101, true, false},
      {"a marker before the start", 100, -1, true, false},
      {"a marker at the largest int", 100, INT32_MAX, true, false},
      {"a marker at the smallest int", 100, INT32_MIN, true, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DemoStream demo;
    demo.SetRecording(true);
    demo.Markers().push_back({"before", 10});
    demo.Markers().push_back({"m", c.marker});
    demo.Markers().push_back({"after", 20});
    demo.WriteDisplayState(0, false, 60);
    std::vector<std::uint8_t> bytes = demo.BuildFile("v", 1);
    // magic, version, seed, the version string, then the marker block's size.
    const std::size_t markersAt = 4 + 4 + 4 + 2 + 1;
    const std::size_t totalAt = markersAt + 4 + (bytes[markersAt] | bytes[markersAt + 1] << 8);
    for (int i = 0; i < 4; ++i) bytes[totalAt + i] = static_cast<std::uint8_t>(c.total >> (8 * i));
    DemoStream replay;
    std::string error;
    EXPECT_EQ(replay.ReadHeader(bytes.data(), bytes.size(), "v", error), c.loads) << error;
    if (c.loads) {
      EXPECT_EQ(static_cast<std::uint32_t>(replay.GetTotalUpdates()), c.total);
      std::vector<std::string> names;
      for (const DemoMarker& marker : replay.Markers()) names.push_back(marker.mName);
      EXPECT_EQ(names, c.kept ? (std::vector<std::string>{"before", "m", "after"})
                              : (std::vector<std::string>{"before", "after"}));
    } else {
      EXPECT_EQ(error, "Invalid demo file.");
    }
  }
}

}  // namespace
}  // namespace Vireo
