#pragma once
// The demo stream: a run's input and every result from outside the game logic,
// stamped with the update at which the game saw it, so that a replay takes the
// same course as the recorded run. The stream is a bit stream in a Buffer
// (least significant bit first, no alignment); the file around it is written
// once at the end of a run and read once at start-up.
//
// Each event is a 4-bit delta (updates since the previous event), a kind bit
// (1 short, 0 normal), an id (1 bit short, 5 bits normal) and its payload.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/Buffer.h"
#include "platform/win32/WinTypes.h"

namespace Vireo {

// Command ids. The short kind has only the first two.
enum DemoShortId : int {
  DEMO_SHORT_MOUSE_MOVE = 0,    // dx, dy: 6 bits signed each
  DEMO_SHORT_MOUSE_BUTTON = 1,  // down: 1 bit; code: 3 bits signed
};

enum DemoId : int {
  DEMO_MOUSE_MOVE = 0,  // x, y: 12 bits unsigned each
  DEMO_ACTIVATE = 1,    // active: 1 bit
  DEMO_SIZE = 2,        // minimised: byte
  DEMO_KEY_DOWN = 3,    // key: 8 bits
  DEMO_KEY_UP = 4,      // key: 8 bits
  DEMO_KEY_CHAR = 5,    // wide: 1 bit; char: 8 or 16 bits
  DEMO_CLOSE = 6,
  DEMO_MOUSE_ENTER = 7,
  DEMO_MOUSE_EXIT = 8,
  DEMO_LOADING_COMPLETE = 9,
  DEMO_REGISTRY_READ = 11,   // ok: 1 bit; [type: 32, length: 32, bytes]
  DEMO_REGISTRY_WRITE = 12,  // ok: 1 bit
  DEMO_FILE_EXISTS = 14,     // exists: 1 bit
  DEMO_FILE_READ = 15,       // ok: 1 bit; [length: 32, bytes]
  DEMO_FILE_WRITE = 16,      // ok: 1 bit
  DEMO_HTTP_RESULT = 17,     // transfer id: 32; result: byte; content: string
  DEMO_SYNC = 18,            // length: 32, bytes
  DEMO_MOUSE_WHEEL = 21,     // steps: 8 bits signed
  DEMO_VIDEO_DATA = 23,      // windowed: byte; refresh rate: 8 bits
  DEMO_IDLE = 31,            // filler
};

struct DemoMarker {
  std::string mName;
  int mUpdateCount = 0;
};

// What a replay drives: the same calls that live input and the display make.
class DemoPlayer {
 public:
  virtual ~DemoPlayer() = default;
  virtual void DemoMouseMove(int x, int y) = 0;
  virtual void DemoMouseButton(int x, int y, bool down, int code) = 0;
  virtual void DemoActivate(bool active) = 0;
  virtual void DemoMinimise(bool minimised) = 0;
  virtual void DemoKeyDown(int key) = 0;
  virtual void DemoKeyUp(int key) = 0;
  virtual void DemoKeyChar(int ch) = 0;
  virtual void DemoClose() = 0;
  virtual void DemoMouseEnter() = 0;
  virtual void DemoMouseExit(int x, int y) = 0;
  virtual void DemoLoadingCompleted() = 0;
  virtual void DemoMouseWheel(int steps) = 0;
  virtual void DemoDisplayState(bool windowed, int refreshRate) = 0;
  // Replay stops between events while this is true (the program shuts down).
  virtual bool DemoShuttingDown() = 0;
};

class DemoStream {
 public:
  static constexpr std::uint32_t kMagic = 0x42BEEF78u;
  static constexpr int kVersion = 2;
  static constexpr int kMaxDelta = 15;
  static constexpr int kMaxRelativeMove = 31;
  static constexpr int kMaxCoordinate = 4095;
  // The shortest complete event: a normal id without payload, or a short
  // button event.
  static constexpr int kMinEventBits = 10;

  // --- Mode ---
  // Recording appends to the stream as it stands. Switching replay on starts
  // from the first event (due update 0, mouse at 0,0); switching it on again
  // changes nothing.
  void SetRecording(bool on);
  void SetPlaying(bool on);
  bool IsRecording() const { return mRecording; }
  bool IsPlaying() const { return mPlaying; }
  // After a live close during replay every synchronised call gives a fixed
  // answer instead of reading the stream.
  void SetUserClosed(bool on) { mUserClosed = on; }
  bool UserClosed() const { return mUserClosed; }

  // --- File ---
  // Parses a whole demo file; on failure the error is the message to show and
  // nothing of the stream is changed.
  bool ReadHeader(const std::uint8_t* data, std::size_t size, const std::string& productVersion, std::string& error);
  bool ReadFile(const std::string& path, const std::string& productVersion, std::string& error);
  // The file's bytes for a recording that ends at the given update.
  std::vector<std::uint8_t> BuildFile(const std::string& productVersion, int updateCount) const;
  // Replaces the file whole; false, with the old file as it was, when any
  // write fails.
  bool WriteFile(const std::string& path, const std::string& productVersion, int updateCount) const;

  std::uint32_t GetSeed() const { return mSeed; }
  void SetSeed(std::uint32_t seed) { mSeed = seed; }
  int GetVersion() const { return mVersion; }
  int GetTotalUpdates() const { return mTotalUpdates; }
  std::vector<DemoMarker>& Markers() { return mMarkers; }
  const std::vector<DemoMarker>& Markers() const { return mMarkers; }
  Buffer& GetBuffer() { return mBuffer; }
  const Buffer& GetBuffer() const { return mBuffer; }

  // --- Recording ---
  // The delta of an event at update now, after as many fillers as the gap
  // needs; the caller writes kind, id and payload next.
  void WriteTimingBlock(int now);
  void WriteNormal(int now, int id) {
    WriteTimingBlock(now);
    mBuffer.WriteBits(0, 1);
    mBuffer.WriteBits(id, 5);
  }
  // A mouse position in window coordinates: a relative move when it lies
  // within 31 of the last one, nothing when it is the same, else an absolute
  // move clamped to the 12-bit field (so replay never wraps around).
  void WriteMouseMove(int now, int x, int y);
  void WriteMouseButton(int now, int x, int y, bool down, int code);
  // A relative move by (dx, dy), each within 31; (0, 0) included.
  void WriteShortMove(int now, int dx, int dy);
  void WriteActivate(int now, bool active);
  void WriteMinimise(int now, bool minimised);
  void WriteKeyDown(int now, int key);
  void WriteKeyUp(int now, int key);
  void WriteKeyChar(int now, int ch);
  void WriteClose(int now) { WriteNormal(now, DEMO_CLOSE); }
  void WriteMouseEnter(int now) { WriteNormal(now, DEMO_MOUSE_ENTER); }
  void WriteMouseExit(int now) { WriteNormal(now, DEMO_MOUSE_EXIT); }
  void WriteLoadingCompleted(int now) { WriteNormal(now, DEMO_LOADING_COMPLETE); }
  void WriteFiller(int now) { WriteNormal(now, DEMO_IDLE); }
  void WriteMouseWheel(int now, int steps);
  void WriteDisplayState(int now, bool windowed, int refreshRate);
  void WriteRegistryRead(int now, bool ok, std::uint32_t type, const std::uint8_t* data, std::uint32_t length);
  void WriteResultBit(int now, int id, bool value);
  void WriteFileRead(int now, bool ok, const std::uint8_t* data, std::uint32_t length);
  void WriteHTTPResult(int now, int transferId, int result, const std::string& content);
  void WriteSyncBlock(int now, const std::uint8_t* data, std::uint32_t length);
  // The events that describe one queued window message: mouse messages
  // (position in window coordinates, then the button), wheel, keys,
  // characters, WM_SIZE, and WM_ACTIVATEAPP to the main window and WM_CLOSE
  // to the main or the invisible window. Other messages write nothing.
  void WriteMessage(int now, UINT message, WPARAM wParam, LPARAM lParam, bool toMainWindow, bool toAppWindow);

  // --- Replay ---
  // When the next header is needed, reads delta, kind and id and advances the
  // due update; true when that event is due at update now.
  bool ReadTimingBlock(int now);
  // The event whose header was read has been taken: the next call reads on.
  void ConsumeEvent() {
    mNeedNextHeader = true;
    mOffered = false;
  }
  // Fewer bits than the shortest event are the padding of the last byte.
  bool IsExhausted() const { return mNeedNextHeader && BitsLeft() < kMinEventBits; }
  // Replays every event due at update now (or overdue). A due result event is
  // left for the call that made it in the recorded run; one still untaken at
  // the next pass is dropped.
  void Process(int now, DemoPlayer& player);
  // The gate before an update: result events due by now that no call took are
  // dropped and the commands behind them replayed, so replay never waits for a
  // call that will not come. True when the update must not run yet: the
  // stream has ended (the program waits for a close), or a command was just
  // replayed and the caller should look at its state again.
  bool HoldUpdate(int now, DemoPlayer& player);
  bool LoadingCompletedReplayed() const { return mLoadingCompletedSeen; }
  // The replayed completion's handler has run: the events behind it replay
  // again. Until then Process and HoldUpdate replay nothing.
  void LoadingCompletionHandled() { mCompletionPending = false; }
  int GetDueUpdate() const { return mDueUpdate; }
  int GetLastMouseX() const { return mLastMouseX; }
  int GetLastMouseY() const { return mLastMouseY; }

  // Result events, taken by the call that made them in the recorded run, in
  // the same order. Each takes the next event only when it is a result of its
  // own id due at update now (results left over from earlier updates are
  // dropped first); anything else is left in place and the call fails. A
  // recorded length beyond what is left in the stream ends the replay there
  // and the call fails.
  bool TakeResultBit(int now, int id);
  // Stores type, length and bytes when the recorded length fits the capacity;
  // otherwise skips the bytes and fails.
  bool TakeRegistryRead(int now, std::uint32_t* type, std::uint8_t* data, std::uint32_t* length);
  bool TakeFileRead(int now, Buffer* out);
  // Only an id-17 event due now for this transfer; anything else is left.
  bool TakeHTTPResult(int now, int transferId, int* result, std::string* content);
  // The recorded block replaces the contents of the block.
  bool TakeSyncBlock(int now, Buffer* block);
  // The display state that opens every recording, taken at once after the
  // window is made; false (nothing taken) when the stream begins otherwise.
  bool TakeDisplayState(int now, bool* windowed, int* refreshRate);

  int GetCurrentKind() const { return mCurrentKind; }
  int GetCurrentId() const { return mCurrentId; }

 private:
  int BitsLeft() const { return mBuffer.GetDataBitSize() - mBuffer.GetReadBitPos(); }
  // Reads a recorded 32-bit length and checks that many bytes are left;
  // a damaged length ends the stream.
  bool ReadLength(std::uint32_t* length);
  void EndStream();
  void WriteButton(int now, bool down, int code);
  void Rewind();
  // Consumes the next header for a result call of this id. A result event
  // left over from an earlier update was meant for a call this run did not
  // make there; it is dropped rather than handed to the wrong call.
  bool TakeHeader(int now, int id);
  void SkipResultPayload(int id);
  bool IsResultEvent() const {
    return mCurrentKind == 0 && mCurrentId >= DEMO_REGISTRY_READ && mCurrentId <= DEMO_SYNC;
  }
  void Perform(DemoPlayer& player);
  // Process, dropping every untaken result event when final; true when a
  // command was replayed.
  bool Replay(int now, DemoPlayer& player, bool final);

  Buffer mBuffer;
  bool mRecording = false;
  bool mPlaying = false;
  bool mUserClosed = false;
  std::uint32_t mSeed = 0;
  int mVersion = kVersion;
  std::vector<DemoMarker> mMarkers;
  int mTotalUpdates = 0;
  int mDueUpdate = 0;
  bool mNeedNextHeader = true;
  // The current (header-read) result event was left by a pass of Process for
  // the call that should take it; the next pass drops it if none did.
  bool mOffered = false;
  int mCurrentKind = 0;
  int mCurrentId = 0;
  int mLastMouseX = 0;
  int mLastMouseY = 0;
  bool mLoadingCompletedSeen = false;
  // A completion was replayed and its handler has not run yet.
  bool mCompletionPending = false;
};

}  // namespace Vireo
