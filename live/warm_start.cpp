// The warm start of --watch (scripts/run/warm.py): a process that has loaded GL, GLU, GLUT and
// Mesa's software driver once, and starts each new build of a drawing as a fork of itself, which
// loads the drawing built as a shared object and calls its main. A drawing's plain start spends
// most of its time loading and relocating the driver (and the LLVM, ICU and XML libraries under
// it); a fork has them already.
//
// Usage: warm_start CONTROL_FD. CONTROL_FD is a SOCK_SEQPACKET socket; every message is a word
// and its fields, each ended by a NUL byte.
//   From the watch loop:
//     run  SHARED_OBJECT CWD ARGC ARGV... ENVC ENV... NAMEC NAME...  with descriptors passed
//          (SCM_RIGHTS): the program's stdin, stdout and stderr, then one for each NAME, an
//          environment variable that the child sets to the number it has there.
//     signal PID SIGNAL   sent to a child that has not been reaped yet.
//   To it:
//     ready               once the libraries are loaded;
//     started PID         after each run (PID 0 where the fork failed);
//     ended PID STATUS    as each child is reaped (its wait status).
// The launcher ends when the socket closes or a signal ends it (SIGTERM, its parent's death
// signal), and its children with it. It runs in the loop's process group, and so do they, as
// the loop's own children do (scripts/run/processes.py); a child gets SIGKILL when the launcher
// dies.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr std::size_t messageSize = 1 << 20;
constexpr int mostDescriptors = 16;

bool sendWords(int fd, const std::vector<std::string>& words)
{
    std::string message;
    for (const std::string& word : words) {
        message += word;
        message += '\0';
    }
    for (;;) {
        const ssize_t sent = send(fd, message.data(), message.size(), MSG_NOSIGNAL);
        if (sent >= 0) return true;
        if (errno != EINTR) return false;
    }
}

// The folder that a loaded library was loaded from, from the handle dlopen gave.
std::string folderOf(void* handle)
{
    link_map* map = nullptr;
    if (handle == nullptr || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
        return "";
    const std::string path = map->l_name;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Mesa's vendor library and its software driver, which the first GLX call of a drawing would
// load: the driver from where Mesa's loader looks (LIBGL_DRIVERS_PATH, else the dri/ folder
// beside the GL libraries), under the name it would pick. A library that is not found is only
// loaded later, by the drawing itself.
void loadMesa()
{
    void* vendor = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_GLOBAL);
    std::vector<std::string> folders;
    if (const char* listed = std::getenv("LIBGL_DRIVERS_PATH")) {
        std::string rest = listed;
        for (std::size_t at; (at = rest.find(':')) != std::string::npos; rest.erase(0, at + 1))
            folders.push_back(rest.substr(0, at));
        folders.push_back(rest);
    }
    void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_GLOBAL);
    for (void* library : {vendor, gl}) {
        const std::string folder = folderOf(library);
        if (!folder.empty()) folders.push_back(folder + "/dri");
    }
    folders.push_back("/usr/lib/dri");
    const char* named = std::getenv("MESA_LOADER_DRIVER_OVERRIDE");
    const std::string driver = std::string(named && *named ? named : "swrast") + "_dri.so";
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        if (dlopen((folder + "/" + driver).c_str(), RTLD_NOW | RTLD_GLOBAL) != nullptr) return;
    }
}

struct Request {
    std::vector<std::string> words;
    std::vector<int> fds;
};

// The next message, with its descriptors; false once the socket is closed.
bool receive(int control, Request& request)
{
    static std::vector<char> buffer(messageSize);
    alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int) * mostDescriptors)];
    iovec data = {buffer.data(), buffer.size()};
    msghdr message = {};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = space;
    message.msg_controllen = sizeof space;
    ssize_t got;
    do got = recvmsg(control, &message, MSG_CMSG_CLOEXEC);
    while (got < 0 && errno == EINTR);
    if (got <= 0) return false;
    request.words.clear();
    request.fds.clear();
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        const int* fds = reinterpret_cast<const int*>(CMSG_DATA(c));
        request.fds.insert(request.fds.end(), fds, fds + count);
    }
    std::string word;
    for (ssize_t i = 0; i < got; ++i) {
        if (buffer[static_cast<std::size_t>(i)] == '\0') {
            request.words.push_back(word);
            word.clear();
        } else {
            word += buffer[static_cast<std::size_t>(i)];
        }
    }
    return true;
}

[[noreturn]] void failed(const char* program, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", program, what);
    std::fflush(stderr);
    _exit(127);
}

// In the child: becomes the program the request describes and runs it to its end.
[[noreturn]] void become(const Request& request, pid_t launcher, const sigset_t& mask,
                         std::vector<int> closing)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != launcher) _exit(127);  // the launcher died before the call took hold
    sigprocmask(SIG_UNBLOCK, &mask, nullptr);
    for (int fd : closing) close(fd);

    std::size_t at = 1;
    const std::string& shared = request.words.at(at++);
    const std::string& folder = request.words.at(at++);
    std::vector<char*> argv;
    const std::size_t argc = std::stoul(request.words.at(at++));
    for (std::size_t i = 0; i < argc; ++i)
        argv.push_back(const_cast<char*>(request.words.at(at++).c_str()));
    argv.push_back(nullptr);
    const std::size_t envc = std::stoul(request.words.at(at++));
    std::vector<char*> env;
    for (std::size_t i = 0; i < envc; ++i)
        env.push_back(const_cast<char*>(request.words.at(at++).c_str()));
    env.push_back(nullptr);
    const std::size_t namec = std::stoul(request.words.at(at++));

    // The standard streams are the ones passed, the others keep their numbers, open across an
    // exec the program may make, as a plain start's passed descriptors are.
    const int* streams = request.fds.data();
    for (int i = 0; i < 3; ++i) {
        if (streams[i] != i) dup2(streams[i], i);
        else fcntl(i, F_SETFD, 0);
    }
    for (int i = 0; i < 3; ++i) {
        if (streams[i] > 2 && streams[i] != streams[(i + 1) % 3] &&
            streams[i] != streams[(i + 2) % 3])
            close(streams[i]);
    }
    environ = env.data();
    for (std::size_t i = 0; i < namec; ++i) {
        const int fd = request.fds.at(3 + i);
        fcntl(fd, F_SETFD, 0);
        setenv(request.words.at(at++).c_str(), std::to_string(fd).c_str(), 1);
    }
    if (chdir(folder.c_str()) != 0) failed(argv[0], std::strerror(errno));

    const char* slash = std::strrchr(argv[0], '/');
    const char* base = slash ? slash + 1 : argv[0];
    program_invocation_name = argv[0];
    program_invocation_short_name = const_cast<char*>(base);
    prctl(PR_SET_NAME, base);

    void* drawing = dlopen(shared.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (drawing == nullptr) failed(argv[0], dlerror());
    using Main = int (*)(int, char**, char**);
    const auto main = reinterpret_cast<Main>(dlsym(drawing, "main"));
    if (main == nullptr) failed(argv[0], "no main function");
    std::exit(main(static_cast<int>(argc), argv.data(), environ));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: warm_start CONTROL_FD\n");
        return 2;
    }
    const int control = std::atoi(argv[1]);
    loadMesa();

    // The children's ends, and the signals that end the launcher (Ctrl-C, kill, the loop's end
    // told as its parent's death), taken in turn with the requests; ending, it reaps its
    // children, which the signal has already reached or which it kills.
    sigset_t mask;
    sigemptyset(&mask);
    for (int number : {SIGCHLD, SIGINT, SIGTERM, SIGHUP}) sigaddset(&mask, number);
    sigprocmask(SIG_BLOCK, &mask, nullptr);
    const int children = signalfd(-1, &mask, SFD_CLOEXEC | SFD_NONBLOCK);
    if (children < 0 || !sendWords(control, {"ready"})) return 1;

    const pid_t self = getpid();
    std::set<pid_t> running;
    Request request;
    for (;;) {
        pollfd waits[2] = {{control, POLLIN, 0}, {children, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (waits[1].revents & POLLIN) {
            signalfd_siginfo info;
            bool ending = false;
            while (read(children, &info, sizeof info) > 0) ending |= info.ssi_signo != SIGCHLD;
            if (ending) break;
            int status = 0;
            pid_t pid;
            while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
                running.erase(pid);
                sendWords(control, {"ended", std::to_string(pid), std::to_string(status)});
            }
        }
        if (!(waits[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        if (!receive(control, request)) break;
        if (request.words.empty()) continue;
        if (request.words[0] == "signal" && request.words.size() == 3) {
            const pid_t pid = static_cast<pid_t>(std::atol(request.words[1].c_str()));
            if (running.count(pid)) kill(pid, std::atoi(request.words[2].c_str()));
        } else if (request.words[0] == "resolve") {
            // Of the names a drawing's shared object leaves to the process (it is linked without
            // the C++ runtime that is loaded here already), those that nothing loaded defines:
            // a drawing's own undefined references, which its program's link then tells of.
            std::vector<std::string> missing = {"missing"};
            for (std::size_t i = 1; i < request.words.size(); ++i) {
                if (dlsym(RTLD_DEFAULT, request.words[i].c_str()) == nullptr)
                    missing.push_back(request.words[i]);
            }
            sendWords(control, missing);
        } else if (request.words[0] == "run" && request.fds.size() >= 3) {
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0) become(request, self, mask, {control, children});
            if (pid > 0) running.insert(pid);
            sendWords(control, {"started", std::to_string(pid > 0 ? pid : 0)});
        }
        for (int fd : request.fds) close(fd);
    }
    // The loop has gone: so do its programs.
    for (pid_t pid : running) kill(pid, SIGKILL);
    while (waitpid(-1, nullptr, 0) > 0) {
    }
    return 0;
}
