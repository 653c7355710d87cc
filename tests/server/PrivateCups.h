/*
 * Runs a throwaway cupsd for one test and reports whether it came up. The constructor takes a free
 * loopback port, writes the configuration under a TempFolder, forks and execs cupsd in the
 * foreground, then connects to the port until it answers, the child exits, or 15 seconds pass. A
 * positive m_pid is what marks a live scheduler: start() and stop() set it to -1 once the child is
 * reaped, so the destructor's stop() does nothing then. Copying is deleted so that only one object
 * stops the child.
 */
#pragma once
// A CUPS scheduler of the test's own: cupsd on a free port of 127.0.0.1 with its whole
// configuration, spool and logs in a temporary folder, run as an ordinary user (user
// "nobody" when the tests run as root), with two raw queues writing to a file: device:
//   PLOTTER-B  idle, accepting
//   STOPPED    stopped ("Paper jam"), accepting: its jobs wait
// Anyone on 127.0.0.1 may do anything. available() is false, with the reason in
// problem(), where cupsd is not installed or does not come up.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "support/Loopback.h"

namespace tarnwickd::testing {

class PrivateCups {
public:
    static constexpr const char* kProgram = "/usr/sbin/cupsd";

    // The port is taken before the install check, so port() and server() have a value even when
    // available() is false.
    PrivateCups() : m_port(tarnwick_test::freeLoopbackPort()) {
        if (::access(kProgram, X_OK) != 0) {
            m_problem = std::string(kProgram) + " is not installed (Debian package cups-daemon)";
            return;
        }
        writeConfiguration();
        start();
    }
    ~PrivateCups() { stop(); }
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool available() const { return m_pid > 0; }
    const std::string& problem() const { return m_problem; }
    int port() const { return m_port; }
    std::string server() const { return "127.0.0.1:" + std::to_string(m_port); }
    // Where cupsd keeps the documents of its jobs: d<job id, 5 digits>-001.
    std::filesystem::path spool() const { return m_root / "spool"; }
    std::filesystem::path errorLog() const { return m_root / "log" / "error_log"; }

private:
    // The user and group the child switches to when the tests run as root.
    static constexpr uid_t kNobody = 65534;

    // The folders are made 0777 after creation, and the temp and root folders 0755, so that cupsd
    // running as nobody can reach them and write into them.
    void writeConfiguration() {
        m_root = m_temp.path() / "cups";
        for (const char* folder : {"conf", "spool", "spool/tmp", "cache", "state", "log"}) {
            std::filesystem::create_directories(m_root / folder);
            ::chmod((m_root / folder).c_str(), 0777);
        }
        ::chmod(m_temp.path().c_str(), 0755);
        ::chmod(m_root.c_str(), 0755);
        std::ofstream(m_root / "cups-files.conf")
            << "ServerRoot " << (m_root / "conf").string() << "\nRequestRoot " << spool().string()
            << "\nTempDir " << (spool() / "tmp").string() << "\nCacheDir " << (m_root / "cache").string()
            << "\nStateDir " << (m_root / "state").string() << "\nErrorLog " << errorLog().string()
            << "\nAccessLog " << (m_root / "log" / "access_log").string() << "\nPageLog "
            << (m_root / "log" / "page_log").string() << "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
            << "FileDevice Yes\n";
        // Listens only on the chosen loopback port; PreserveJobFiles Yes keeps job documents in
        // spool() after the jobs end.
        std::ofstream(m_root / "conf" / "cupsd.conf")
            << "Listen 127.0.0.1:" << m_port << "\nLogLevel info\nBrowsing No\nWebInterface No\n"
            << "DefaultAuthType None\nPreserveJobFiles Yes\n<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
            << "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n";
        // STOPPED is stopped but still accepting, so jobs sent to it stay queued.
        std::ofstream(m_root / "conf" / "printers.conf")
            << "<Printer PLOTTER-B>\nState Idle\nAccepting Yes\nDeviceURI file:///dev/null\n</Printer>\n"
            << "<Printer STOPPED>\nState Stopped\nStateMessage Paper jam\nAccepting Yes\nDeviceURI file:///dev/null\n"
            << "</Printer>\n";
    }

    void start() {
        const std::string conf = (m_root / "conf" / "cupsd.conf").string();
        const std::string files = (m_root / "cups-files.conf").string();
        // -f keeps cupsd in the foreground, so m_pid is the scheduler itself and kill and waitpid
        // reach it; -c and -s name the two files written before.
        std::vector<char*> argv{const_cast<char*>(kProgram), const_cast<char*>("-f"), const_cast<char*>("-c"),
                                const_cast<char*>(conf.c_str()), const_cast<char*>("-s"),
                                const_cast<char*>(files.c_str()), nullptr};
        const bool root = ::geteuid() == 0;
        m_pid = ::fork();
        if (m_pid == 0) {
            // setgid comes before setuid because the group can no longer be changed once root is
            // given up; 125 and 127 are the codes exitText reads back.
            if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(125);
            ::execv(kProgram, argv.data());
            ::_exit(127);
        }
        if (m_pid < 0) {
            m_problem = "cannot start cupsd";
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!accepts()) {
            int status = 0;
            // A non-blocking wait tells a cupsd that exited at start apart from one that is still
            // coming up.
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;  // reaped: nothing left to stop
                m_problem = "cupsd exited at start (" + exitText(status) + "; see " + errorLog().string() + ")";
                return;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                m_problem = "cupsd did not come up on " + server() + " (see " + errorLog().string() + ")";
                // stop() kills and reaps the child and sets m_pid to -1, so available() reports
                // false.
                stop();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    static std::string exitText(int status) {
        if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
        switch (WEXITSTATUS(status)) {
            case 125: return "could not become user nobody";
            case 127: return "could not be run";
            default: return "exit status " + std::to_string(WEXITSTATUS(status));
        }
    }

    // A plain TCP connect and close is enough to tell that cupsd is listening on the port.
    bool accepts() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        const sockaddr_in address = tarnwick_test::loopbackAddress(m_port);
        const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return connected;
    }

    // Sends SIGTERM, polls every 10 ms for up to 5 seconds, then sends SIGKILL and waits without a
    // limit.
    void stop() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_pid = -1;
    }

    // Declared first, so it is destroyed last, after the destructor has stopped cupsd and while
    // the folders cupsd used still exist.
    TempFolder m_temp;
    std::filesystem::path m_root;
    int m_port;
    pid_t m_pid = -1;
    std::string m_problem;
};

}  // namespace tarnwickd::testing
