// A private X server for one test process.
//
// startXvfb runs `Xvfb -displayfd <fd> -screen 0 1280x1024x24 -nolisten tcp -noreset`, lets the
// server pick a free display number (so parallel test processes never collide), waits for it
// to report that number and points DISPLAY at it. The server is told to die with the test
// process, so a crashed or killed test never leaves it behind. No DISPLAY is needed beforehand.
//
// Three ways to use it:
//   - XvfbEnvironment: a GoogleTest global environment, one server for the whole binary;
//   - XvfbTest: a fixture base, one server per test;
//   - startXvfb / stopXvfb directly.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <string>

struct XvfbServer {
    pid_t pid = -1;    // the server's process, -1 when none runs
    int display = -1;  // display number, as in ":<display>"
    int logFd = -1;    // the server's stderr, kept for the failure message
};

// Starts a server and sets DISPLAY. Returns an empty string on success, else what went wrong
// (Xvfb missing, exited early, silent for timeoutMs), with the server's own messages.
std::string startXvfb(XvfbServer& server, int timeoutMs = 10000);

// Stops the server (SIGTERM, then SIGKILL if it lingers) and reaps it. Safe to call twice.
void stopXvfb(XvfbServer& server);

// One server for every test in the binary; register it with testing::AddGlobalTestEnvironment.
// A server that fails to start ends the run at once with exit status 1 and the reason on stderr.
class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

protected:
    XvfbServer server_;
};

// A fresh server for each test of a fixture derived from this one.
class XvfbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    XvfbServer server_;
};
