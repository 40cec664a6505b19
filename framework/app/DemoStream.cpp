/*
 * Packs input and outside results into mBuffer as timed events, and plays them back at the update
 * counts they were recorded at. Writing and reading share mDueUpdate, the update of the latest
 * event, and the last mouse position, so both directions must advance them in the same way. On
 * replay, Process and HoldUpdate push commands to the DemoPlayer through Replay and Perform, while
 * results wait for the Take methods to pull them. Nothing in the stream marks where a payload
 * ends, so a change to a writer's layout must also be made in its reader and, for results, in
 * SkipResultPayload.
 */
#include "framework/app/DemoStream.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win32/WinMessages.h"

namespace Vireo {

// Puts the reader where a fresh recorder starts: deltas count from update 0 and relative moves
// from (0, 0). The recorded bits stay; only the read position moves.
void DemoStream::Rewind() {
  mBuffer.ResetReadPos();
  mDueUpdate = 0;
  mNeedNextHeader = true;
  mOffered = false;
  mCurrentKind = 0;
  mCurrentId = 0;
  mLastMouseX = 0;
  mLastMouseY = 0;
  mLoadingCompletedSeen = false;
  mCompletionPending = false;
}

void DemoStream::SetRecording(bool on) {
  mRecording = on;
  if (on) mPlaying = false;
}

// Only the change from off to on rewinds. A repeated call in the middle of a replay must not send
// it back to the first event.
void DemoStream::SetPlaying(bool on) {
  const bool starts = on && !mPlaying;
  mPlaying = on;
  if (!starts) return;
  mRecording = false;
  Rewind();
}

// ---------------------------------------------------------------- recording

void DemoStream::WriteTimingBlock(int now) {
  // A 4-bit delta reaches 15 at most, so longer gaps are bridged by idle events. With the last
  // event at 100 and now at 140, fillers land on 115 and 130 and the real event gets delta 10. A
  // gap of exactly 15 needs no filler.
  while (now - mDueUpdate > kMaxDelta) {
    mBuffer.WriteBits(kMaxDelta, 4);
    mBuffer.WriteBits(0, 1);
    mBuffer.WriteBits(DEMO_IDLE, 5);
    mDueUpdate += kMaxDelta;
  }
  // The field has no sign, so now must never be lower than the update of the event before.
  mBuffer.WriteBits(now - mDueUpdate, 4);
  mDueUpdate = now;
}

void DemoStream::WriteMouseMove(int now, int x, int y) {
  // The distance is measured from the last recorded position, not the last absolute one. From
  // (100, 100), a move to (131, 69) gives 31 and -31 and goes out short in 18 bits; a move to
  // (132, 100) takes the absolute form with 34.
  const int dx = x - mLastMouseX;
  const int dy = y - mLastMouseY;
  if (std::abs(dx) <= kMaxRelativeMove && std::abs(dy) <= kMaxRelativeMove) {
    if (dx == 0 && dy == 0) return;
    WriteShortMove(now, dx, dy);
    return;
  }
  // Replay takes the field as it stands, so the position the recorder keeps
  // is the clamped one too; later relative moves then start from the same
  // place on both sides.
  x = std::clamp(x, 0, kMaxCoordinate);
  y = std::clamp(y, 0, kMaxCoordinate);
  WriteNormal(now, DEMO_MOUSE_MOVE);
  mBuffer.WriteBits(x, 12);
  mBuffer.WriteBits(y, 12);
  mLastMouseX = x;
  mLastMouseY = y;
}

// Adds the deltas to the kept position just as Perform does on replay. Six signed bits hold -32 to
// 31, so the caller must check the range first.
void DemoStream::WriteShortMove(int now, int dx, int dy) {
  WriteTimingBlock(now);
  mBuffer.WriteBits(1, 1);
  mBuffer.WriteBits(DEMO_SHORT_MOUSE_MOVE, 1);
  mBuffer.WriteBits(dx, 6);
  mBuffer.WriteBits(dy, 6);
  mLastMouseX += dx;
  mLastMouseY += dy;
}

// The button event has no position of its own; replay reports it at the last mouse position. The
// move must therefore be written first.
void DemoStream::WriteMouseButton(int now, int x, int y, bool down, int code) {
  WriteMouseMove(now, x, y);
  WriteButton(now, down, code);
}

// The code is read back as a signed 3-bit number, so it must lie within -4 to 3.
void DemoStream::WriteButton(int now, bool down, int code) {
  WriteTimingBlock(now);
  mBuffer.WriteBits(1, 1);
  mBuffer.WriteBits(DEMO_SHORT_MOUSE_BUTTON, 1);
  mBuffer.WriteBits(down ? 1 : 0, 1);
  mBuffer.WriteBits(code, 3);
}

void DemoStream::WriteActivate(int now, bool active) {
  WriteNormal(now, DEMO_ACTIVATE);
  mBuffer.WriteBits(active ? 1 : 0, 1);
}

void DemoStream::WriteMinimise(int now, bool minimised) {
  WriteNormal(now, DEMO_SIZE);
  mBuffer.WriteBool(minimised);
}

void DemoStream::WriteKeyDown(int now, int key) {
  WriteNormal(now, DEMO_KEY_DOWN);
  mBuffer.WriteBits(key, 8);
}

void DemoStream::WriteKeyUp(int now, int key) {
  WriteNormal(now, DEMO_KEY_UP);
  mBuffer.WriteBits(key, 8);
}

// The leading 1 selects the 16-bit form, the only one written here; Perform also reads an 8-bit
// form.
void DemoStream::WriteKeyChar(int now, int ch) {
  WriteNormal(now, DEMO_KEY_CHAR);
  mBuffer.WriteBits(1, 1);
  mBuffer.WriteBits(ch, 16);
}

void DemoStream::WriteMouseWheel(int now, int steps) {
  WriteNormal(now, DEMO_MOUSE_WHEEL);
  mBuffer.WriteBits(steps, 8);
}

void DemoStream::WriteDisplayState(int now, bool windowed, int refreshRate) {
  WriteNormal(now, DEMO_VIDEO_DATA);
  mBuffer.WriteBool(windowed);
  // An 8-bit field: a rate above it is kept at its largest value rather than
  // wrapped to a small one.
  mBuffer.WriteBits(std::clamp(refreshRate, 0, 255), 8);
}

// A failed read is the single bit 0, with no type or length behind it. The readers stop after that
// bit too.
void DemoStream::WriteRegistryRead(int now, bool ok, std::uint32_t type, const std::uint8_t* data,
                                   std::uint32_t length) {
  WriteNormal(now, DEMO_REGISTRY_READ);
  mBuffer.WriteBits(ok ? 1 : 0, 1);
  if (!ok) return;
  mBuffer.WriteInt32(static_cast<std::int32_t>(type));
  mBuffer.WriteInt32(static_cast<std::int32_t>(length));
  mBuffer.WriteBytes(data, static_cast<int>(length));
}

// Meant for ids whose whole payload is one bit: registry write, file exists and file write.
void DemoStream::WriteResultBit(int now, int id, bool value) {
  WriteNormal(now, id);
  mBuffer.WriteBits(value ? 1 : 0, 1);
}

// A successful read of an empty file is recorded as ok with length 0, which keeps it distinct from
// a failed read.
void DemoStream::WriteFileRead(int now, bool ok, const std::uint8_t* data, std::uint32_t length) {
  WriteNormal(now, DEMO_FILE_READ);
  mBuffer.WriteBits(ok ? 1 : 0, 1);
  if (!ok) return;
  mBuffer.WriteInt32(static_cast<std::int32_t>(length));
  mBuffer.WriteBytes(data, static_cast<int>(length));
}

void DemoStream::WriteHTTPResult(int now, int transferId, int result, const std::string& content) {
  WriteNormal(now, DEMO_HTTP_RESULT);
  mBuffer.WriteInt32(transferId);
  mBuffer.WriteByte(static_cast<std::uint8_t>(result));
  mBuffer.WriteString(content);
}

void DemoStream::WriteSyncBlock(int now, const std::uint8_t* data, std::uint32_t length) {
  WriteNormal(now, DEMO_SYNC);
  mBuffer.WriteInt32(static_cast<std::int32_t>(length));
  mBuffer.WriteBytes(data, static_cast<int>(length));
}

void DemoStream::WriteMessage(int now, UINT message, WPARAM wParam, LPARAM lParam, bool toMainWindow,
                              bool toAppWindow) {
  struct Button {
    UINT message;
    bool down;
    int code;
  };
  static constexpr Button kButtons[] = {
      {WM_LBUTTONDOWN, true, 1}, {WM_LBUTTONUP, false, 1},     {WM_LBUTTONDBLCLK, true, 2}, {WM_RBUTTONDOWN, true, -1},
      {WM_RBUTTONUP, false, -1}, {WM_RBUTTONDBLCLK, true, -2}, {WM_MBUTTONDOWN, true, 3},   {WM_MBUTTONUP, false, 3},
  };
  // The wheel message lies above this range and is handled in the switch below; its lParam holds
  // screen coordinates, not a position in the window.
  if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP) {
    // The coordinates are signed: while the mouse is captured, a position left of or above the
    // window is negative.
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    // Live, every mouse message hands the widgets a move, one that leaves
    // the mouse in place too (a held button's widget takes it as a drag), so
    // such a message is recorded as a move of nothing: the replay hands on
    // the same moves as the live run did.
    if (x == mLastMouseX && y == mLastMouseY)
      WriteShortMove(now, 0, 0);
    else
      WriteMouseMove(now, x, y);
    // A plain move matches no entry, so only the move itself is written for it.
    for (const Button& button : kButtons) {
      if (button.message != message) continue;
      WriteButton(now, button.down, button.code);
    }
    return;
  }
  switch (message) {
    // One wheel notch is 120, and the division drops fractions: 240 gives 2 steps, -120 gives -1,
    // and 60 gives an event with 0 steps.
    case WM_MOUSEWHEEL: WriteMouseWheel(now, static_cast<std::int8_t>(GET_WHEEL_DELTA_WPARAM(wParam) / 120)); break;
    // System keys are stored as ordinary ones, so a replay does not tell the two apart.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: WriteKeyDown(now, static_cast<int>(wParam & 0xFF)); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: WriteKeyUp(now, static_cast<int>(wParam & 0xFF)); break;
    case WM_CHAR: WriteKeyChar(now, static_cast<int>(wParam & 0xFFFF)); break;
    case WM_SIZE: WriteMinimise(now, wParam == SIZE_MINIMIZED); break;
    case WM_ACTIVATEAPP:
      if (toMainWindow) WriteActivate(now, wParam != 0);
      break;
    case WM_CLOSE:
      if (toAppWindow) WriteClose(now);
      break;
    default: break;
  }
}

// ------------------------------------------------------------------ replay

void DemoStream::EndStream() {
  // Works from the middle of a damaged payload too: with no bits left and a header wanted,
  // IsExhausted holds from here on.
  mBuffer.SetReadBitPos(mBuffer.GetDataBitSize());
  mNeedNextHeader = true;
  mOffered = false;
}

// A header is read once and then kept, so repeated calls only compare the update. If the event is
// due at 45, calls at 43 and 44 return false without moving the read position, and the call at 45
// returns true.
bool DemoStream::ReadTimingBlock(int now) {
  if (mNeedNextHeader) {
    if (BitsLeft() < kMinEventBits) {
      EndStream();
      return false;
    }
    mDueUpdate += mBuffer.ReadBits(4, false);
    mCurrentKind = mBuffer.ReadBits(1, false);
    mCurrentId = mBuffer.ReadBits(mCurrentKind ? 1 : 5, false);
    mNeedNextHeader = false;
    mOffered = false;
  }
  return now == mDueUpdate;
}

bool DemoStream::ReadLength(std::uint32_t* length) {
  if (BitsLeft() < 32) {
    EndStream();
    return false;
  }
  *length = static_cast<std::uint32_t>(mBuffer.ReadInt32());
  // The comparison is unsigned, so a length with its top bit set counts as huge and is refused.
  // Passing it also ensures that the callers' length times 8 fits an int.
  if (*length > static_cast<std::uint32_t>(BitsLeft() / 8)) {
    EndStream();
    return false;
  }
  return true;
}

// Expects the read position right behind the header. It must step over exactly what the writer of
// that id stored, or the next header is read from the wrong bit.
void DemoStream::SkipResultPayload(int id) {
  std::uint32_t length = 0;
  switch (id) {
    case DEMO_REGISTRY_READ:
      if (mBuffer.ReadBits(1, false) == 0) break;
      mBuffer.ReadInt32();
      if (ReadLength(&length)) mBuffer.SetReadBitPos(mBuffer.GetReadBitPos() + static_cast<int>(length) * 8);
      break;
    case DEMO_FILE_READ:
      if (mBuffer.ReadBits(1, false) == 0) break;
      if (ReadLength(&length)) mBuffer.SetReadBitPos(mBuffer.GetReadBitPos() + static_cast<int>(length) * 8);
      break;
    case DEMO_HTTP_RESULT: {
      mBuffer.ReadInt32();
      mBuffer.ReadByte();
      // This length has 16 bits rather than 32, so ReadLength cannot be used and the same check is
      // made here.
      const int count = mBuffer.ReadInt16();
      if (count < 0 || count > BitsLeft() / 8)
        EndStream();
      else
        mBuffer.SetReadBitPos(mBuffer.GetReadBitPos() + count * 8);
      break;
    }
    case DEMO_SYNC:
      if (ReadLength(&length)) mBuffer.SetReadBitPos(mBuffer.GetReadBitPos() + static_cast<int>(length) * 8);
      break;
    case DEMO_REGISTRY_WRITE:
    case DEMO_FILE_EXISTS:
    case DEMO_FILE_WRITE: mBuffer.ReadBits(1, false); break;
    default: break;  // ids 13 and none of the others carry a payload
  }
}

// The payload is read before the player is called, so the read position already stands at the next
// header if the player takes results from within the call.
void DemoStream::Perform(DemoPlayer& player) {
  if (mCurrentKind == 1) {
    if (mCurrentId == DEMO_SHORT_MOUSE_MOVE) {
      mLastMouseX += mBuffer.ReadBits(6, true);
      mLastMouseY += mBuffer.ReadBits(6, true);
      player.DemoMouseMove(mLastMouseX, mLastMouseY);
    } else {
      const bool down = mBuffer.ReadBits(1, false) != 0;
      const int code = mBuffer.ReadBits(3, true);
      player.DemoMouseButton(mLastMouseX, mLastMouseY, down, code);
    }
    return;
  }
  switch (mCurrentId) {
    case DEMO_MOUSE_MOVE:
      mLastMouseX = mBuffer.ReadBits(12, false);
      mLastMouseY = mBuffer.ReadBits(12, false);
      player.DemoMouseMove(mLastMouseX, mLastMouseY);
      break;
    case DEMO_ACTIVATE: player.DemoActivate(mBuffer.ReadBits(1, false) != 0); break;
    case DEMO_SIZE: player.DemoMinimise(mBuffer.ReadBool()); break;
    case DEMO_KEY_DOWN: player.DemoKeyDown(mBuffer.ReadBits(8, false)); break;
    case DEMO_KEY_UP: player.DemoKeyUp(mBuffer.ReadBits(8, false)); break;
    case DEMO_KEY_CHAR: {
      const bool wide = mBuffer.ReadBits(1, false) != 0;
      player.DemoKeyChar(mBuffer.ReadBits(wide ? 16 : 8, false));
      break;
    }
    case DEMO_CLOSE: player.DemoClose(); break;
    case DEMO_MOUSE_ENTER: player.DemoMouseEnter(); break;
    case DEMO_MOUSE_EXIT: player.DemoMouseExit(mLastMouseX, mLastMouseY); break;
    case DEMO_LOADING_COMPLETE:
      // Both flags are set before the call. Were the handler to finish inside it, setting
      // mCompletionPending afterwards would block the replay again.
      mLoadingCompletedSeen = true;
      mCompletionPending = true;
      player.DemoLoadingCompleted();
      break;
    case DEMO_MOUSE_WHEEL: player.DemoMouseWheel(mBuffer.ReadBits(8, true)); break;
    case DEMO_VIDEO_DATA: {
      // Read in a statement of its own because C++ does not fix the order in which arguments are
      // evaluated, and this byte comes first in the stream.
      const bool windowed = mBuffer.ReadBool();
      player.DemoDisplayState(windowed, mBuffer.ReadBits(8, false));
      break;
    }
    default: break;  // fillers and ids never written carry nothing
  }
}

bool DemoStream::Replay(int now, DemoPlayer& player, bool final) {
  // The results behind a replayed completion are its handler's: no pass may
  // offer or drop them before it ran (the loop may pass here several times
  // while the update that runs the handler is not yet due).
  if (mCompletionPending) return false;
  // Example: a file read is due at update 50. The first pass at 50 marks it as offered and stops;
  // if TakeFileRead takes it, the next pass goes on behind it, otherwise that pass skips it. A
  // final pass skips it without offering it.
  bool performed = false;
  while (!player.DemoShuttingDown()) {
    if (mNeedNextHeader) {
      // With no header pending, mDueUpdate is still that of the event before. Overdue events pass
      // this test and the next, so a late pass catches up on them.
      if (mDueUpdate > now || IsExhausted()) break;
      ReadTimingBlock(now);
      if (mNeedNextHeader) break;  // the stream has ended
    }
    if (mDueUpdate > now) break;
    if (IsResultEvent()) {
      // Left once for its call; dropped when nothing took it by the next pass
      // or by the next update, or when its update has gone by.
      if (!final && !mOffered && mDueUpdate == now) {
        mOffered = true;
        break;
      }
      // If a damaged length ends the stream here, ConsumeEvent changes nothing more and the loop
      // leaves at the exhausted check.
      SkipResultPayload(mCurrentId);
      ConsumeEvent();
      continue;
    }
    // Consumed before it is performed, so that a result call made by the player finds the next
    // event and not this one.
    ConsumeEvent();
    Perform(player);
    performed = true;
    // The results recorded after the completion belong to the completion's
    // handler, which runs before the next update: they are left for it.
    if (mCurrentKind != 1 && mCurrentId == DEMO_LOADING_COMPLETE) break;
  }
  return performed;
}

void DemoStream::Process(int now, DemoPlayer& player) { Replay(now, player, false); }

bool DemoStream::HoldUpdate(int now, DemoPlayer& player) {
  if (!mPlaying) return false;
  // A replayed command may have changed the program's state, so the update is held even when more
  // events remain. With nothing performed, only an exhausted stream holds it.
  if (Replay(now, player, true)) return true;
  return IsExhausted();
}

bool DemoStream::TakeHeader(int now, int id) {
  while (true) {
    ReadTimingBlock(now);
    if (mNeedNextHeader) return false;  // the stream has ended
    // Only overdue results are dropped. An overdue command ends the loop and stays in place for
    // Replay to perform.
    if (!(IsResultEvent() && mDueUpdate < now)) break;
    SkipResultPayload(mCurrentId);
    ConsumeEvent();
  }
  // Read as this call's answer, a command, an event of a later update or
  // another call's result would be lost to its own taker and its payload
  // read with the wrong layout, putting every later event out of step.
  if (mDueUpdate != now || mCurrentKind != 0 || mCurrentId != id) return false;
  // The header is now spent, so on success the caller must read or skip the whole payload before
  // anything else uses the stream.
  ConsumeEvent();
  return true;
}

// False stands for a recorded 0 as well as for no matching event. In both cases there is no
// further payload for the caller to read.
bool DemoStream::TakeResultBit(int now, int id) {
  if (!TakeHeader(now, id)) return false;
  return mBuffer.ReadBits(1, false) != 0;
}

bool DemoStream::TakeRegistryRead(int now, std::uint32_t* type, std::uint8_t* data, std::uint32_t* length) {
  if (!TakeResultBit(now, DEMO_REGISTRY_READ)) return false;
  const auto recordedType = static_cast<std::uint32_t>(mBuffer.ReadInt32());
  std::uint32_t recordedLength = 0;
  if (!ReadLength(&recordedLength)) return false;
  // On entry *length is the capacity of data. With room for 16 bytes and 20 recorded, 160 bits are
  // skipped so the next header lines up, and the caller's values stay untouched.
  if (recordedLength > *length) {
    mBuffer.SetReadBitPos(mBuffer.GetReadBitPos() + static_cast<int>(recordedLength) * 8);
    return false;
  }
  *type = recordedType;
  *length = recordedLength;
  mBuffer.ReadBytes(data, static_cast<int>(recordedLength));
  return true;
}

bool DemoStream::TakeFileRead(int now, Buffer* out) {
  if (!TakeResultBit(now, DEMO_FILE_READ)) return false;
  std::uint32_t recordedLength = 0;
  if (!ReadLength(&recordedLength)) return false;
  // The bytes are gathered only after the length has been checked, so a failed call leaves the
  // caller's buffer as it was.
  std::vector<std::uint8_t> bytes(recordedLength);
  mBuffer.ReadBytes(bytes.data(), static_cast<int>(recordedLength));
  out->Clear();
  out->SetData(bytes.data(), static_cast<int>(recordedLength));
  return true;
}

// Does not go through TakeHeader, so an overdue result is not dropped here but left for Replay.
// The event is consumed only after its content has been read.
bool DemoStream::TakeHTTPResult(int now, int transferId, int* result, std::string* content) {
  if (IsExhausted() || !ReadTimingBlock(now)) return false;
  if (mCurrentKind != 0 || mCurrentId != DEMO_HTTP_RESULT) return false;
  const int start = mBuffer.GetReadBitPos();
  if (mBuffer.ReadInt32() != transferId) {
    // The header stays pending, so the payload must be readable from its start again, by the call
    // for the right transfer or by SkipResultPayload.
    mBuffer.SetReadBitPos(start);
    return false;
  }
  *result = mBuffer.ReadByte();
  const int count = mBuffer.ReadInt16();
  if (count < 0 || count > BitsLeft() / 8) {
    EndStream();
    return false;
  }
  // Sized first, since ReadBytes writes straight into the string's storage.
  content->assign(static_cast<std::size_t>(count), '\0');
  mBuffer.ReadBytes(reinterpret_cast<std::uint8_t*>(content->data()), count);
  ConsumeEvent();
  return true;
}

bool DemoStream::TakeSyncBlock(int now, Buffer* block) {
  if (!TakeHeader(now, DEMO_SYNC)) return false;
  std::uint32_t recordedLength = 0;
  if (!ReadLength(&recordedLength)) return false;
  std::vector<std::uint8_t> bytes(recordedLength);
  mBuffer.ReadBytes(bytes.data(), static_cast<int>(recordedLength));
  block->Clear();
  block->SetData(bytes.data(), static_cast<int>(recordedLength));
  return true;
}

// This event is a command, not a result: left here, Replay would hand it to DemoDisplayState.
// Taking it consumes it, so it is not applied a second time.
bool DemoStream::TakeDisplayState(int now, bool* windowed, int* refreshRate) {
  if (IsExhausted() || !ReadTimingBlock(now)) return false;
  if (mCurrentKind != 0 || mCurrentId != DEMO_VIDEO_DATA) return false;
  ConsumeEvent();
  *windowed = mBuffer.ReadBool();
  *refreshRate = mBuffer.ReadBits(8, false);
  return true;
}

}  // namespace Vireo
