#pragma once
// A one-thread HTTP server on 127.0.0.1 for the transfer and upload tests:
// it takes each connection in turn, reads the request (headers and the body
// its Content-Length announces), keeps it, and sends the next scripted
// answer, in pieces when the script says so, then closes (or holds the
// connection open for a while first).

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Vireo::test {

struct ScriptedAnswer {
  std::vector<std::string> pieces;  // sent one after the other
  int pauseMs = 0;                  // between the pieces
  int holdMs = 0;                   // before closing
  bool silent = false;              // never answers; held until the server stops
};

class TestServer {
 public:
  TestServer();
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int Port() const { return mPort; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(mPort); }
  // Answers for the next connections, in order; the last one repeats.
  void Script(std::vector<ScriptedAnswer> answers);
  std::vector<std::string> Requests();
  int Connections() const { return mConnections; }

 private:
  void Serve();

  int mListen = -1;
  int mPort = 0;
  std::atomic<bool> mStop{false};
  std::atomic<int> mConnections{0};
  std::mutex mLock;
  std::vector<ScriptedAnswer> mAnswers;
  std::vector<std::string> mRequests;
  std::thread mThread;
};

}  // namespace Vireo::test
