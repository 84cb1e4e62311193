/*
 * Runs a private Xvfb server as a child process for tests that need X, and points DISPLAY at it.
 * startXvfb forks and execs the server, reads the display number the server writes back on a pipe,
 * and keeps an unlinked log file holding the server's stderr for failure messages. stopXvfb
 * signals the server's process group, reaps it, closes the log and resets the XvfbServer.
 * startXvfb calls it first, so a server already running is replaced. XvfbEnvironment and XvfbTest
 * wrap the pair as GoogleTest set-up and tear-down, once per run or once per test.
 */
#include "support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// What the server wrote to stderr, for a failure message; the tail if it is long.
std::string serverLog(int fd)
{
    if (fd < 0) return "";
    std::string text;
    char buffer[4096];
    // The child's stderr shares this descriptor's file offset, which the server's writes leave at
    // the end, so reading must start from a rewind.
    if (lseek(fd, 0, SEEK_SET) < 0) return "";
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(got));
    const size_t keep = 2000;
    if (text.size() > keep) text = "..." + text.substr(text.size() - keep);
    return text.empty() ? "" : "\nXvfb said:\n" + text;
}

std::string describeExit(int status)
{
    if (WIFEXITED(status)) {
        // 127 is what the forked child exits with when execvp fails.
        if (WEXITSTATUS(status) == 127)
            return "could not be run (exit 127): is Xvfb installed and on PATH?";
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
    return "stopped";
}

// Waits up to timeoutMs for the child to end; true if it was reaped.
bool reap(pid_t pid, int timeoutMs, int* status)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const pid_t done = waitpid(pid, status, WNOHANG);
        // Returns true once the child is reaped, or on an error other than an interrupt, such as
        // ECHILD for a child already reaped; 0 means it still runs.
        if (done == pid || (done < 0 && errno != EINTR)) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

std::string startXvfb(XvfbServer& server, int timeoutMs)
{
    stopXvfb(server);

    char logName[] = "/tmp/xvfb-log-XXXXXX";
    const int logFd = mkstemp(logName);
    if (logFd < 0) return std::string("cannot make a log file for Xvfb: ") + std::strerror(errno);
    // Once unlinked, the file is reachable only through logFd and disappears when that is closed.
    unlink(logName);

    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the executed server; the child clears the flag on the
    // write end alone.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        close(logFd);
        return std::string("cannot make a pipe for Xvfb: ") + std::strerror(errno);
    }

    // Everything the child needs is prepared before fork.
    const std::string fdText = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",         "-displayfd", fdText.c_str(), "-screen",  "0",
                          "1280x1024x24", "-nolisten",  "tcp",          "-noreset", nullptr};
    const pid_t parent = getpid();

    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        close(logFd);
        return std::string("cannot fork for Xvfb: ") + std::strerror(errno);
    }
    if (pid == 0) {
        // The server must not outlive the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent ended before prctl ran, the death signal can never come, and getppid no
        // longer matches.
        if (getppid() != parent) _exit(1);
        // A group of its own, so that stopping it also stops anything it started.
        setpgid(0, 0);
        dup2(logFd, STDERR_FILENO);
        fcntl(fds[1], F_SETFD, 0);  // the write end alone survives exec
        execvp(argv[0], const_cast<char* const*>(argv));
        // Reached only if execvp failed; _exit skips the atexit handlers and stdio flushes copied
        // from the test process.
        _exit(127);
    }

    // Without this close the parent would hold a write end itself, and a dead server would show as
    // a timeout instead of end of file.
    close(fds[1]);
    server.pid = pid;
    server.logFd = logFd;

    std::string reply;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool closed = false;
    // The remaining time is worked afresh on each pass, so an interrupted poll does not lengthen
    // the wait.
    while (reply.find('\n') == std::string::npos && !closed) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd p = {fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[32];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got > 0) reply.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR) closed = true;
    }
    close(fds[0]);

    char* end = nullptr;
    const long number = std::strtol(reply.c_str(), &end, 10);
    // The reply needs a newline and a non-negative number at its start; "1\n" gives display 1.
    if (reply.find('\n') == std::string::npos || end == reply.c_str() || number < 0) {
        std::string why;
        int status = 0;
        // Only a closed pipe suggests the child has ended; clearing pid after the reap keeps
        // stopXvfb from signalling a process that no longer exists.
        if (closed && reap(pid, 2000, &status)) {
            why = "Xvfb " + describeExit(status);
            server.pid = -1;
        } else if (closed) {
            why = "Xvfb closed its display pipe without naming a display";
        } else {
            why = "Xvfb did not report a display within " + std::to_string(timeoutMs) + " ms";
        }
        why += serverLog(logFd);
        stopXvfb(server);
        return why;
    }

    server.display = static_cast<int>(number);
    setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
    return "";
}

void stopXvfb(XvfbServer& server)
{
    if (server.pid > 0) {
        // The negative pid signals the whole group that the child made with setpgid.
        kill(-server.pid, SIGTERM);
        int status = 0;
        if (!reap(server.pid, 5000, &status)) {
            kill(-server.pid, SIGKILL);
            // After SIGKILL this wait blocks until the child is reaped.
            waitpid(server.pid, &status, 0);
        }
        unsetenv("DISPLAY");
    }
    if (server.logFd >= 0) close(server.logFd);
    // A reset server has pid and logFd at -1, so a second call does nothing.
    server = XvfbServer{};
}

void XvfbEnvironment::SetUp()
{
    const std::string error = startXvfb(server_);
    if (error.empty()) return;
    // A failed environment would only skip the tests, and a skip would pass unnoticed: end the
    // run as a failure instead.
    std::fprintf(stderr, "cannot start the private X server: %s\n", error.c_str());
    std::fflush(stderr);
    // Exiting here ends the run before any test, with a failing status.
    std::exit(1);
}

void XvfbEnvironment::TearDown() { stopXvfb(server_); }

void XvfbTest::SetUp()
{
    const std::string error = startXvfb(server_);
    // A fatal failure in SetUp skips the test body; TearDown still runs and cleans up.
    ASSERT_TRUE(error.empty()) << "cannot start the private X server: " << error;
}

void XvfbTest::TearDown() { stopXvfb(server_); }
