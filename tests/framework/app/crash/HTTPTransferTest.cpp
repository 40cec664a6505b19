// The HTTP transfer against a server of the test's own: results and content
// for the answers a server may give, also when they arrive one byte per
// receive; the checks on outside input; failures of each socket call; abort;
// and the demo events that let a replay run without any socket.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framework/app/HTTPTransfer.h"
#include "framework/app/VireoAppBase.h"
#include "platform/winsock/Winsock.h"
#include "tests/framework/app/crash/TestServer.h"

namespace Vireo::test {
namespace {

using Clock = std::chrono::steady_clock;

// Polls until the result leaves 1 and 2 (at most 10 s).
int Finish(HTTPTransfer& t) {
  for (int i = 0; i < 1000; ++i) {
    const int r = t.GetResultCode();
    if (r != HTTPTransfer::ResultIdle && r != HTTPTransfer::ResultInProgress) return r;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

struct AnswerCase {
  const char* name;
  std::vector<std::string> pieces;
  int result;
  const char* content;
};

const std::vector<AnswerCase>& AnswerCases() {
  static const std::vector<AnswerCase> cases = {
      {"length", {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"}, 0, "hello"},
      {"length keeps only its bytes", {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA"}, 0, "hello"},
      {"to the close", {"HTTP/1.0 200 OK\r\nServer: t\r\n\r\nall of it"}, 0, "all of it"},
      {"headers then close", {"HTTP/1.1 200 OK\r\n\r\n"}, 0, ""},
      {"chunked", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"}, 0, "hello"},
      {"two chunks",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nhel\r\n2\r\nlo\r\n0\r\n\r\n"},
       0,
       "hello"},
      {"chunk extension",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n0\r\n\r\n"},
       0,
       "hello"},
      {"not found", {"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!"}, 3, ""},
      {"server error", {"HTTP/1.0 500 Server Error\r\n\r\n"}, 4, ""},
      // Answers that break the framing end as an error, not as success.
      {"no status line", {"hello there\r\n\r\nbody"}, 4, ""},
      {"short status line", {"HTTP/1.1 20\r\n\r\n"}, 4, ""},
      {"cut in the headers", {"HTTP/1.1 200 OK\r\nContent-Le"}, 4, ""},
      {"cut before the length", {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello"}, 4, "hello"},
      {"cut in a chunk", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel"}, 4, "hel"},
      {"no last chunk", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n"}, 4, "hello"},
      {"chunk without its CR LF",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhelloXY0\r\n\r\n"},
       4,
       "hello"},
      {"bad chunk size", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n"}, 4, ""},
      {"bad length", {"HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\nhello"}, 4, ""},
      {"huge length digits", {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nhello"}, 4, ""},
  };
  return cases;
}

class HTTPAnswers : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override { winsock::ResetTestHooks(); }
};

TEST_P(HTTPAnswers, ResultAndContent) {
  winsock::SetMaxReceive(GetParam());
  TestServer server;
  for (const AnswerCase& c : AnswerCases()) {
    server.Script({{c.pieces}});
    HTTPTransfer t;
    t.SendRequest("http://" + server.Address() + "/x", "GET /x HTTP/1.1\r\n\r\n");
    EXPECT_EQ(Finish(t), c.result) << c.name;
    EXPECT_EQ(t.GetContent(), c.content) << c.name;
  }
}

// Whole receives of 256 bytes, and one byte per receive, so that every
// boundary of the framing falls between two reads.
INSTANTIATE_TEST_SUITE_P(ReceiveSizes, HTTPAnswers, ::testing::Values(0, 1));

TEST(HTTPTransfer, TheCrLfAfterAChunkIsAwaited) {
  TestServer server;
  server.Script({{{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello", "\r", "\n0\r\n\r\n"}, 50}});
  HTTPTransfer t;
  t.SendRequest(server.Address(), "GET / HTTP/1.1\r\n\r\n");
  EXPECT_EQ(Finish(t), 0);
  EXPECT_EQ(t.GetContent(), "hello");
}

TEST(HTTPTransfer, ACompleteLengthEndsWithoutWaitingForTheClose) {
  TestServer server;
  server.Script({{{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}, 0, 3000}});
  HTTPTransfer t;
  const auto start = Clock::now();
  t.SendRequest(server.Address(), "GET / HTTP/1.1\r\n\r\n");
  EXPECT_EQ(Finish(t), 0);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));
}

TEST(HTTPTransfer, TheRequestIsSentWhole) {
  TestServer server;
  server.Script({{{"HTTP/1.1 200 OK\r\n\r\n"}}});
  const std::string body(100000, 'b');
  const std::string request = "POST /p HTTP/1.1\r\nContent-Length: 100000\r\n\r\n" + body;
  HTTPTransfer t;
  t.SendRequest(server.Address(), request);
  EXPECT_EQ(Finish(t), 0);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0], request);
}

TEST(HTTPTransfer, TheURLGivesHostAndPort) {
  const struct {
    const char* url;
    const char* host;
    int port;
  } cases[] = {{"host:8080", "host", 8080},    {"http://host/path", "host", 80}, {"http://host:81/path", "host", 81},
               {"justahost", "justahost", 80}, {"host:80x", "host", -1},         {"host:99999", "host", -1},
               {"host:", "host", -1}};
  for (const auto& c : cases) {
    HTTPTransfer t;
    t.PrepareTransfer(c.url);
    EXPECT_EQ(t.GetHost(), c.host) << c.url;
    EXPECT_EQ(t.GetPort(), c.port) << c.url;
    EXPECT_EQ(t.GetResultCode(), HTTPTransfer::ResultInProgress);
  }
}

TEST(HTTPTransfer, FailuresOfTheCalls) {
  TestServer server;
  server.Script({{{"HTTP/1.1 200 OK\r\n\r\n"}}});
  const struct {
    const char* call;
    const char* url;
    int result;
    // A select that fails while the connection is made fails the connection.
  } cases[] = {{"socket", nullptr, 6},  {"select", nullptr, 8},
               {"send", nullptr, 9},    {"gethostbyname", "somewhere", 7},
               {"connect", nullptr, 8}, {nullptr, "127.0.0.1:80x", 8}};
  for (const auto& c : cases) {
    if (c.call != nullptr) winsock::FailNextCall(c.call, winsock::WSAEINVAL);
    HTTPTransfer t;
    t.SendRequest(c.url != nullptr ? c.url : server.Address(), "GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(Finish(t), c.result) << (c.call != nullptr ? c.call : c.url);
    winsock::ResetTestHooks();
  }
}

TEST(HTTPTransfer, NothingListeningIsAConnectFailure) {
  int port = 0;
  {
    TestServer gone;
    port = gone.Port();
  }
  HTTPTransfer t;
  t.SendRequest("127.0.0.1:" + std::to_string(port), "GET / HTTP/1.1\r\n\r\n");
  EXPECT_EQ(Finish(t), HTTPTransfer::ResultConnectFailed);
}

TEST(HTTPTransfer, AbortEndsAWaitWithinAFewSlices) {
  TestServer server;
  server.Script({{{}, 0, 0, true}});
  HTTPTransfer t;
  t.SendRequest(server.Address(), "GET / HTTP/1.1\r\n\r\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(t.GetResultCode(), HTTPTransfer::ResultInProgress);
  const auto start = Clock::now();
  t.Abort();
  EXPECT_EQ(Finish(t), HTTPTransfer::ResultAborted);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(400));
  t.Reset();
  EXPECT_EQ(t.GetResultCode(), HTTPTransfer::ResultIdle);
}

TEST(HTTPTransfer, RecordedResultsReplayWithoutASocket) {
  TestServer server;
  server.Script({{{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"}}});
  VireoAppBase app;
  app.mRecordingDemoBuffer = true;
  app.mDemo.SetRecording(true);
  const int firstId = HTTPTransfer::sNextTransferId;
  {
    HTTPTransfer t;
    t.SendRequest(server.Address(), "GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(t.GetResultCode(), HTTPTransfer::ResultInProgress);  // recorded: in progress
    EXPECT_EQ(Finish(t), 0);                                       // recorded: done, with the content
  }
  app.mRecordingDemoBuffer = false;
  app.mDemo.SetRecording(false);
  app.mDemo.SetPlaying(true);
  app.mPlayingDemoBuffer = true;
  HTTPTransfer::sNextTransferId = firstId;  // the same transfers in the same order
  HTTPTransfer replayed;
  replayed.SendRequest(server.Address(), "GET / HTTP/1.1\r\n\r\n");
  EXPECT_EQ(replayed.GetResultCode(), HTTPTransfer::ResultInProgress);
  EXPECT_EQ(replayed.GetResultCode(), HTTPTransfer::ResultDone);
  EXPECT_EQ(replayed.GetContent(), "hello");
  EXPECT_EQ(server.Connections(), 1);  // no second connection
  app.mPlayingDemoBuffer = false;
  app.mDemo.SetPlaying(false);
}

}  // namespace
}  // namespace Vireo::test
