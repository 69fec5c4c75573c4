/*
 * Runs one console command on a worker thread that the constructor starts. Execute splits the line
 * into words and spawns the program with standard input from /dev/null and standard output and
 * error joined into one pipe, then appends everything it reads to the memo. The shared stop flag
 * is checked on each pass: it first sends SIGTERM to the child's process group, then SIGKILL once
 * kStopGraceMs have passed. The shared work flag is set before the thread starts and cleared last,
 * so callers read the failure reason and exit code only after it clears.
 */
#include "conversion/ConsoleCommand.h"

#include "conversion/CommandWords.h"

#include <QProcess>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The program's environment, passed unchanged to the child.
extern char** environ;

namespace quavix::conversion {

namespace {

constexpr int kReadBlock = 4096;

// Closes a descriptor once, whatever path leaves the worker.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    // Closes the held descriptor, if any, before taking the new one; Reset() with no argument only
    // closes.
    void Reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

} // namespace

dos_command::dos_command(QString command, ConsoleCommandMemo& m, std::atomic<bool>& stop,
                         std::atomic<bool>& work)
    : m_command(std::move(command)), m_memo(m), m_stop(stop), m_work(work) {
    // Set before the thread exists, so a caller testing work right after construction never sees
    // false before the run has begun.
    m_work.store(true);
    m_thread = std::thread(&dos_command::Execute, this);
}

dos_command::~dos_command() {
    if (m_thread.joinable())
        m_thread.join();
}

QString dos_command::FailureReason() const {
    // Empty while the worker still runs, so a reader never gets a reason that is still being
    // written.
    return m_work.load() ? QString() : m_failure;
}

void dos_command::Execute() {
    // Every early exit stores the reason, marks the start as failed and raises stop before
    // clearing work, so the exit code stays -1.
    auto fail = [this](const QString& reason) {
        m_failure = reason;
        m_startFailed.store(true);
        m_stop.store(true);
        m_work.store(false);
    };
    const QStringList words = CommandWordTexts(m_command);
    if (words.isEmpty())
        return fail(QStringLiteral("empty command line"));

    int fds[2];
    // O_CLOEXEC keeps both ends out of the child; the dup2 actions give the child new descriptors
    // that lack the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return fail(QStringLiteral("pipe: ") + QString::fromLocal8Bit(std::strerror(errno)));
    Fd readEnd(fds[0]);
    Fd writeEnd(fds[1]);

    // argv points into these byte arrays, so they must stay alive until the spawn.
    std::vector<QByteArray> storage;
    storage.reserve(words.size());
    std::vector<char*> argv;
    for (const QString& w : words) {
        storage.push_back(w.toLocal8Bit());
        argv.push_back(storage.back().data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDERR_FILENO);
    // Its own process group, so a stop reaches whatever the command started too.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    // posix_spawnp searches PATH for the first word. It returns an error number instead of setting
    // errno, which is why strerror takes spawned.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return fail(words.first() + QStringLiteral(": ") +
                    QString::fromLocal8Bit(std::strerror(spawned)));
    // Only the child writes now, so the end of its output shows as end of file.
    writeEnd.Reset();

    using Clock = std::chrono::steady_clock;
    bool terminated = false;
    Clock::time_point terminatedAt;
    bool exited = false;
    int status = 0;
    char buffer[kReadBlock];
    while (true) {
        // A negative pid signals the whole group. SIGTERM goes once; each later pass after the
        // grace period sends SIGKILL again.
        if (m_stop.load()) {
            if (!terminated) {
                ::kill(-pid, SIGTERM);
                terminated = true;
                terminatedAt = Clock::now();
            } else if (Clock::now() - terminatedAt > std::chrono::milliseconds(kStopGraceMs)) {
                ::kill(-pid, SIGKILL);
            }
        }
        pollfd p{readEnd.Get(), POLLIN, 0};
        // Waits at most 100 ms, so a stop is noticed within about that long even when the child
        // prints nothing.
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            const ssize_t n = ::read(readEnd.Get(), buffer, sizeof buffer);
            if (n > 0) {
                // Output is appended as it arrives, chunk by chunk and not line by line; continue
                // skips the exit check while output keeps flowing.
                m_memo.Append(QString::fromLocal8Bit(buffer, static_cast<int>(n)));
                continue;
            }
            if (n == 0 || errno != EINTR)
                break; // end of output, or a failed read
            continue;
        }
        // Checked only when poll times out; WNOHANG keeps the loop from blocking.
        if (!exited && ::waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            // Something the process started may still hold the pipe: stop reading here.
            break;
        }
    }
    // The output is closed; wait for the exit, still honouring a stop.
    while (!exited) {
        // The loop ends when the child is reaped or waitpid fails. It polls every 10 ms and
        // applies the same stop escalation as the read loop.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            break;
        if (m_stop.load()) {
            if (!terminated) {
                ::kill(-pid, SIGTERM);
                terminated = true;
                terminatedAt = Clock::now();
            } else if (Clock::now() - terminatedAt > std::chrono::milliseconds(kStopGraceMs)) {
                ::kill(-pid, SIGKILL);
            }
        }
        ::usleep(10000);
    }
    // What is left in the pipe becomes the last line.
    ::fcntl(readEnd.Get(), F_SETFL, O_NONBLOCK);
    // A single non-blocking read of at most kReadBlock bytes; an empty pipe returns -1 and adds
    // nothing.
    const ssize_t rest = ::read(readEnd.Get(), buffer, sizeof buffer);
    if (rest > 0)
        m_memo.Append(QString::fromLocal8Bit(buffer, static_cast<int>(rest)));
    // A child ended by a signal, including the stop's SIGTERM or SIGKILL, gives -1.
    m_exitCode.store(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    // Cleared last, after the memo, the exit code and any failure reason are set.
    m_work.store(false);
}

} // namespace quavix::conversion
