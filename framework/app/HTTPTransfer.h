#pragma once
// One raw HTTP/1.1 request on a worker thread of its own, with a result code
// the caller polls. The caller builds the whole request; the transfer takes
// only the host and the port from the URL. Waits are select slices of 100 ms,
// so that an abort is seen quickly. While a demo is recorded every change of
// the result the caller sees is written to it (an id-17 event); while one is
// replayed no socket is opened and the results come from the demo.
//
// The answer is outside input: the status line, the framing of a chunked
// body and the Content-Length are checked, and an answer that breaks them
// ends with ResultHttpError instead of passing for a complete one.

#include <atomic>
#include <string>

#include "platform/winsock/Winsock.h"

namespace Vireo {

class HTTPTransfer {
 public:
  enum Result {
    ResultDone = 0,
    ResultIdle = 1,
    ResultInProgress = 2,
    ResultNotFound = 3,
    ResultHttpError = 4,
    ResultAborted = 5,
    ResultSocketError = 6,
    ResultHostNotFound = 7,
    ResultConnectFailed = 8,
    ResultSendFailed = 9,
  };

  static std::atomic<int> sNextTransferId;

  HTTPTransfer();
  virtual ~HTTPTransfer();
  HTTPTransfer(const HTTPTransfer&) = delete;
  HTTPTransfer& operator=(const HTTPTransfer&) = delete;

  void SendRequest(const std::string& url, const std::string& request);
  void PrepareTransfer(const std::string& url);
  void StartTransfer();
  void Abort();
  void Reset();
  void WaitFor();
  int GetResultCode();
  void UpdateStatus();

  // The body received (chunk framing removed); read it once the result has
  // left ResultInProgress.
  const std::string& GetContent() const { return mContent; }
  const std::string& GetHost() const { return mHost; }
  int GetPort() const { return mPort; }
  int GetTransferId() const { return mTransferId; }

  // The answer's parser, fed the bytes received so far (it keeps its place):
  // returns the result once the answer is complete or broken, -1 while more
  // is needed. atClose: the server has closed the connection.
  class AnswerParser {
   public:
    int Feed(const std::string& received, bool atClose, std::string* content);

   private:
    std::size_t mPos = 0;
    bool mHeadersDone = false;
    bool mStatusSeen = false;
    bool mChunked = false;
    bool mHasLength = false;
    bool mInChunk = false;     // reading a chunk's data
    bool mAfterChunk = false;  // waiting for the CR LF after a chunk
    long long mChunkLeft = 0;
    long long mLengthLeft = 0;
    int mStatusResult = ResultDone;
  };

 private:
  static void TransferThreadEntry(void* transfer);
  void TransferThreadProc();
  void Fail(int result);
  bool WaitForSocket(bool read, bool write);

  int mTransferId = 0;
  winsock::SOCKET mSocket = 0;
  std::string mRequest;
  std::string mURL;
  std::string mHost;
  int mPort = 80;
  std::string mContent;
  std::atomic<bool> mBusy{false};
  std::atomic<bool> mThreadRunning{false};
  std::atomic<bool> mStopRequested{false};
  std::atomic<bool> mAborted{false};
  std::atomic<int> mResult{ResultIdle};
  int mLastRecordedResult = ResultIdle;
};

}  // namespace Vireo
