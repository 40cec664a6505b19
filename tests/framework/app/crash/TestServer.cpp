/*
 * Runs a loopback HTTP server whose accept loop lives on a thread started by the constructor. For
 * each connection the loop reads one request, stores it, copies the scripted answer for that
 * connection's number and sends it outside the lock. The mutex guards the script and the stored
 * requests, which the test's thread also uses; a test calls Script before it connects.
 */
#include "tests/framework/app/crash/TestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace Vireo::test {

TestServer::TestServer() {
  mListen = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname then reads back.
  a.sin_port = 0;
  ::bind(mListen, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(mListen, 8);
  socklen_t length = sizeof a;
  ::getsockname(mListen, reinterpret_cast<sockaddr*>(&a), &length);
  mPort = ntohs(a.sin_port);
  mThread = std::thread(&TestServer::Serve, this);
}

TestServer::~TestServer() {
  // Set before the join, since Serve ends only once it sees the flag.
  mStop = true;
  mThread.join();
  ::close(mListen);
}

void TestServer::Script(std::vector<ScriptedAnswer> answers) {
  std::lock_guard<std::mutex> guard(mLock);
  mAnswers = std::move(answers);
}

std::vector<std::string> TestServer::Requests() {
  std::lock_guard<std::mutex> guard(mLock);
  return mRequests;
}

void TestServer::Serve() {
  auto sleepMs = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  while (!mStop) {
    pollfd p{mListen, POLLIN, 0};
    // The 20 ms limit brings an idle loop back to the mStop test.
    if (::poll(&p, 1, 20) <= 0) continue;
    const int c = ::accept(mListen, nullptr, nullptr);
    if (c < 0) continue;
    const int index = mConnections++;
    // The request: headers, then as many body bytes as announced.
    std::string request;
    char chunk[4096];
    for (;;) {
      const std::size_t end = request.find("\r\n\r\n");
      if (end != std::string::npos) {
        const std::size_t at = request.find("Content-Length: ");
        // The 16 skips "Content-Length: " itself; a match after the headers counts as no body.
        const std::size_t body = at == std::string::npos || at > end ? 0 : std::atoi(request.c_str() + at + 16);
        if (request.size() >= end + 4 + body) break;
      }
      pollfd q{c, POLLIN, 0};
      if (::poll(&q, 1, 2000) <= 0) break;
      const ssize_t n = ::recv(c, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      request.append(chunk, static_cast<std::size_t>(n));
    }
    ScriptedAnswer answer;
    {
      std::lock_guard<std::mutex> guard(mLock);
      mRequests.push_back(request);
      // With two answers, connections 0, 1 and 2 get answers 0, 1 and 1.
      if (!mAnswers.empty()) answer = mAnswers[std::min<std::size_t>(index, mAnswers.size() - 1)];
    }
    for (std::size_t i = 0; i < answer.pieces.size(); ++i) {
      if (i > 0 && answer.pauseMs > 0) sleepMs(answer.pauseMs);
      ::send(c, answer.pieces[i].data(), answer.pieces[i].size(), MSG_NOSIGNAL);
    }
    for (int waited = 0; (answer.silent || waited < answer.holdMs) && !mStop; waited += 10) sleepMs(10);
    ::close(c);
  }
}

}  // namespace Vireo::test
