/*
 * Runs an HTTP request on a detached worker thread and parses the answer as it arrives.
 * SendRequest resets the object, splits the URL and starts the worker, which looks up the host,
 * connects, sends, and feeds what it receives to AnswerParser until that gives a result. The two
 * threads meet in atomics: mStopRequested ends the worker's loops, and mResult carries the
 * outcome. The caller polls GetResultCode, which also writes results to a demo or takes them from
 * one.
 */
#include "framework/app/HTTPTransfer.h"

#include <thread>

#include "framework/app/VireoAppBase.h"
#include "platform/win32/Exceptions.h"
#include "platform/win32/Time.h"

namespace Vireo {

std::atomic<int> HTTPTransfer::sNextTransferId{1};

namespace {

constexpr int kReceiveSize = 256;
// Marks a port that did not parse; the worker turns it into ResultConnectFailed.
constexpr int kBadPort = -1;

bool IsDigits(const std::string& s) {
  // 18 digits always fit a signed 64-bit number, so std::stoll cannot throw on a string that
  // passes.
  if (s.empty() || s.size() > 18) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string TrimBlanks(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A chunk-size line: hexadecimal digits, then optionally extensions after a
// ";"; blanks around the size are allowed. -1 when it is not one.
long long ChunkSize(const std::string& line) {
  const std::string size = TrimBlanks(line.substr(0, line.find(';')));
  // 15 hexadecimal digits are 60 bits, so the value cannot overflow. "1A;x" gives 1 * 16 + 10 =
  // 26.
  if (size.empty() || size.size() > 15) return -1;
  long long value = 0;
  for (char c : size) {
    const int d = HexDigit(c);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

}  // namespace

// Each pass of the loop takes one line or one piece of the body. The caller must pass the same
// growing buffer each time, since mPos is an index into it, and body bytes are appended to content
// as they come.
int HTTPTransfer::AnswerParser::Feed(const std::string& received, bool atClose, std::string* content) {
  for (;;) {
    if (!mHeadersDone) {
      // An incomplete line leaves mPos at its start, so a CR LF split between two receives is
      // still found.
      const std::size_t eol = received.find("\r\n", mPos);
      if (eol == std::string::npos) return atClose ? ResultHttpError : -1;  // cut short in the headers
      const std::string line = received.substr(mPos, eol - mPos);
      mPos = eol + 2;
      if (!mStatusSeen) {
        // "HTTP/1.x nnn": the status must be there, three digits at index 9.
        mStatusSeen = true;
        if (line.size() < 12 || line.compare(0, 7, "HTTP/1.") != 0 || line[8] != ' ') return ResultHttpError;
        const std::string status = line.substr(9, 3);
        if (status == "404") return ResultNotFound;
        if (status != "200") return ResultHttpError;
        continue;
      }
      if (line == "Transfer-Encoding: chunked") {
        mChunked = true;
      } else if (line.rfind("Transfer-Encoding: ", 0) == 0 && line.substr(19) != "identity") {
        mChunked = true;
      } else if (line.rfind("Content-Length: ", 0) == 0) {
        const std::string value = TrimBlanks(line.substr(16));
        if (!IsDigits(value)) return ResultHttpError;
        mLengthLeft = std::stoll(value);
        mHasLength = true;
      } else if (line.empty()) {
        mHeadersDone = true;
        if (!mChunked && mHasLength && mLengthLeft == 0) return ResultDone;
      }
      continue;
    }
    const std::size_t available = received.size() - mPos;
    // Chunked framing is tested first, so it wins over a Content-Length in the same answer.
    if (mChunked) {
      if (mAfterChunk) {
        if (available < 2) return atClose ? ResultHttpError : -1;
        if (received.compare(mPos, 2, "\r\n") != 0) return ResultHttpError;
        mPos += 2;
        mAfterChunk = false;
        continue;
      }
      if (!mInChunk) {
        const std::size_t eol = received.find("\r\n", mPos);
        if (eol == std::string::npos) return atClose ? ResultHttpError : -1;
        const long long size = ChunkSize(received.substr(mPos, eol - mPos));
        if (size < 0) return ResultHttpError;
        mPos = eol + 2;
        if (size == 0) return ResultDone;  // the last chunk; trailers are not read
        mChunkLeft = size;
        mInChunk = true;
        continue;
      }
      if (available == 0) return atClose ? ResultHttpError : -1;
      // Takes no more than the chunk holds, so the next size line stays out of the content. With
      // 26 bytes left and 10 available, 10 are taken and 16 remain for later calls.
      const std::size_t n =
          static_cast<std::size_t>(std::min<long long>(mChunkLeft, static_cast<long long>(available)));
      content->append(received, mPos, n);
      mPos += n;
      mChunkLeft -= static_cast<long long>(n);
      if (mChunkLeft == 0) {
        mInChunk = false;
        mAfterChunk = true;
      }
      continue;
    }
    if (mHasLength) {
      const std::size_t n =
          static_cast<std::size_t>(std::min<long long>(mLengthLeft, static_cast<long long>(available)));
      content->append(received, mPos, n);
      mPos += n;
      mLengthLeft -= static_cast<long long>(n);
      if (mLengthLeft == 0) return ResultDone;
      return atClose ? ResultHttpError : -1;  // cut short before the length
    }
    // Neither: the body runs to the close.
    content->append(received, mPos, std::string::npos);
    mPos = received.size();
    return atClose ? ResultDone : -1;
  }
}

HTTPTransfer::HTTPTransfer() : mTransferId(sNextTransferId++) {}

// The detached thread works on this object through a plain pointer, so the object must not go away
// before the thread is through.
HTTPTransfer::~HTTPTransfer() {
  Abort();
  while (mThreadRunning) win32::SleepForOtherThread(20);
}

void HTTPTransfer::SendRequest(const std::string& url, const std::string& request) {
  PrepareTransfer(url);
  mRequest = request;
  StartTransfer();
}

void HTTPTransfer::PrepareTransfer(const std::string& url) {
  Reset();
  mTransferId = sNextTransferId++;
  mURL = url;
  mStopRequested = false;
  mAborted = false;
  mResult = ResultInProgress;
  mContent.clear();
  mPort = 80;
  const std::size_t slashes = url.find("//");
  const std::size_t start = slashes == std::string::npos ? 0 : slashes + 2;
  const std::size_t end = url.find('/', start);
  mHost = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  const std::size_t colon = mHost.find(':');
  if (colon != std::string::npos) {
    const std::string port = mHost.substr(colon + 1);
    // IsDigits comes first so that std::stoll sees digits only. "//host:8080/x" gives host and
    // 8080; port 0 or 70000 gives kBadPort.
    mPort = IsDigits(port) && std::stoll(port) >= 1 && std::stoll(port) <= 65535 ? std::stoi(port) : kBadPort;
    mHost.erase(colon);
  }
}

void HTTPTransfer::StartTransfer() {
  mBusy = true;
  if (gAppBase != nullptr && gAppBase->mPlayingDemoBuffer) return;  // the results come from the demo
  // Set before the thread exists; otherwise Reset or the destructor could miss a worker that is
  // about to run.
  mThreadRunning = true;
  std::thread(&HTTPTransfer::TransferThreadEntry, this).detach();
}

// Only raises flags. mAborted goes first: a worker that saw the stop without it could end with
// ResultDone.
void HTTPTransfer::Abort() {
  mAborted = true;
  mStopRequested = true;
}

// The worker has to be finished before the strings it uses are cleared and the stop flag is
// lowered.
void HTTPTransfer::Reset() {
  if (mThreadRunning) {
    Abort();
    WaitFor();
  }
  mResult = ResultIdle;
  mLastRecordedResult = ResultIdle;
  mTransferId = sNextTransferId++;
  mContent.clear();
  mStopRequested = false;
  mAborted = false;
  mBusy = false;
  mURL.clear();
  mRequest.clear();
}

void HTTPTransfer::WaitFor() {
  // In a replay mBusy stays set but no thread runs, so this returns at once.
  while (mBusy && mThreadRunning) {
    UpdateStatus();
    win32::SleepForOtherThread(20);
  }
}

int HTTPTransfer::GetResultCode() {
  UpdateStatus();
  return mResult;
}

void HTTPTransfer::UpdateStatus() {
  VireoAppBase* app = gAppBase;
  if (app == nullptr) return;
  if (!app->mPlayingDemoBuffer) {
    // One read, because the worker may change mResult at any moment: the value compared, written
    // and remembered must be the same. Content is left out while in progress, as the worker may
    // still be appending to it.
    const int result = mResult;
    if (app->mRecordingDemoBuffer && result != mLastRecordedResult) {
      app->mDemo.WriteHTTPResult(app->mUpdateCount, mTransferId, result,
                                 result == ResultInProgress ? std::string() : mContent);
      mLastRecordedResult = result;
    }
    return;
  }
  int result = 0;
  std::string content;
  if (app->mDemo.TakeHTTPResult(app->mUpdateCount, mTransferId, &result, &content)) {
    mResult = result;
    mContent = content;
    mLastRecordedResult = result;
  }
}

void HTTPTransfer::TransferThreadEntry(void* transfer) {
  win32::PrepareThreadForCrashes();
  static_cast<HTTPTransfer*>(transfer)->TransferThreadProc();
}

// The last call wins: a socket error while connecting is replaced by ResultConnectFailed.
void HTTPTransfer::Fail(int result) {
  mResult = result;
  mStopRequested = true;
}

// Returns true on a stop request as well as on readiness, so callers test mStopRequested before
// using the socket. False means that Fail has been called.
bool HTTPTransfer::WaitForSocket(bool read, bool write) {
  for (;;) {
    if (mStopRequested) return true;
    // select overwrites the sets, so they are filled anew for each slice.
    winsock::fd_set readSet{1, {mSocket}}, writeSet{1, {mSocket}}, exceptSet{1, {mSocket}};
    const winsock::timeval timeout{0, 100000};
    const int n = winsock::select(0, read ? &readSet : nullptr, write ? &writeSet : nullptr, &exceptSet, &timeout);
    if (n == winsock::SOCKET_ERROR || winsock::__WSAFDIsSet(mSocket, &exceptSet)) {
      Fail(ResultSocketError);
      return false;
    }
    if ((read && winsock::__WSAFDIsSet(mSocket, &readSet)) || (write && winsock::__WSAFDIsSet(mSocket, &writeSet)))
      return true;
  }
}

void HTTPTransfer::TransferThreadProc() {
  winsock::WSADATA data{};
  winsock::WSAStartup(winsock::MAKEWORD(1, 1), &data);
  const winsock::SOCKET s = winsock::socket(winsock::AF_INET, winsock::SOCK_STREAM, winsock::IPPROTO_TCP);
  mSocket = s == winsock::INVALID_SOCKET ? 0 : s;
  unsigned long nonBlocking = 1;
  if (mSocket == 0)
    Fail(ResultSocketError);
  else
    winsock::ioctlsocket(mSocket, winsock::FIONBIO, &nonBlocking);

  // Runs at most once; as a loop it lets every break lead to the shared cleanup below.
  while (!mStopRequested) {
    std::uint32_t address = winsock::inet_addr(mHost.c_str());
    if (address == winsock::INADDR_NONE) {
      if (winsock::hostent* host = winsock::gethostbyname(mHost.c_str());
          host != nullptr && host->h_addr_list != nullptr && host->h_addr_list[0] != nullptr)
        address = *reinterpret_cast<const std::uint32_t*>(host->h_addr_list[0]);
    }
    if (address == winsock::INADDR_NONE) {
      Fail(ResultHostNotFound);
      break;
    }
    if (mPort == kBadPort) {
      Fail(ResultConnectFailed);
      break;
    }
    winsock::sockaddr_in target{};
    target.sin_family = winsock::AF_INET;
    target.sin_port = winsock::htons(static_cast<unsigned short>(mPort));
    target.sin_addr.s_addr = address;
    // A non-blocking connect normally reports WSAEWOULDBLOCK, and the socket turns writable once
    // connected. After any other error the stop flag makes the wait return immediately.
    if (winsock::connect(mSocket, reinterpret_cast<const winsock::sockaddr*>(&target), sizeof target) != 0) {
      if (winsock::WSAGetLastError() != winsock::WSAEWOULDBLOCK) Fail(ResultConnectFailed);
      if (!WaitForSocket(false, true)) Fail(ResultConnectFailed);
    }
    while (!mRequest.empty() && !mStopRequested) {
      WaitForSocket(false, true);
      if (mStopRequested) break;
      // send may take only part of the request; the rest stays in mRequest for the next pass.
      const int sent = winsock::send(mSocket, mRequest.data(), static_cast<int>(mRequest.size()), 0);
      if (sent > 0)
        mRequest.erase(0, static_cast<std::size_t>(sent));
      else
        Fail(ResultSendFailed);
    }
    std::string received;
    AnswerParser parser;
    while (!mStopRequested) {
      if (!WaitForSocket(true, false) || mStopRequested) break;
      char chunk[kReceiveSize];
      const int n = winsock::recv(mSocket, chunk, sizeof chunk, 0);
      if (n > 0) received.append(chunk, static_cast<std::size_t>(n));
      // A receive of 0 or an error is passed to the parser as the close.
      const int result = parser.Feed(received, n <= 0, &mContent);
      if (result >= 0) {
        // On success mResult stays in progress until after the cleanup, so a caller who sees
        // ResultDone finds the content finished.
        if (result != ResultDone) Fail(result);
        break;
      }
    }
    break;
  }

  if (mSocket != 0) winsock::closesocket(mSocket);
  mSocket = 0;
  winsock::WSACleanup();
  // An abort overrides any result already reached.
  if (mAborted)
    Fail(ResultAborted);
  else if (mResult == ResultInProgress)
    mResult = ResultDone;
  mThreadRunning = false;
  mBusy = false;
}

}  // namespace Vireo
