#pragma once
// A program of the end-to-end tests run as a separate process: its standard input
// is a pipe the test writes commands into, its standard output is collected line by
// line, its standard error goes to a file for the test's failure report.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace stanice::e2e {

using namespace std::chrono_literals;

class proces {
public:
    proces(const std::vector<std::string>& argv, const std::string& chybovy_soubor) {
        int vstup[2], vystup[2];
        if (::pipe2(vstup, O_CLOEXEC) != 0 || ::pipe2(vystup, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t akce;
        posix_spawn_file_actions_init(&akce);
        posix_spawn_file_actions_adddup2(&akce, vstup[0], 0);
        posix_spawn_file_actions_adddup2(&akce, vystup[1], 1);
        posix_spawn_file_actions_addopen(&akce, 2, chybovy_soubor.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> a;
        for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        const int r = ::posix_spawn(&pid_, a[0], &akce, nullptr, a.data(), environ);
        posix_spawn_file_actions_destroy(&akce);
        ::close(vstup[0]);
        ::close(vystup[1]);
        if (r != 0) {
            ::close(vstup[1]);
            ::close(vystup[0]);
            throw std::runtime_error("cannot start " + argv[0]);
        }
        vstup_ = vstup[1];
        vystup_ = vystup[0];
        ctenar_ = std::thread([this] { cti(); });
    }

    ~proces() {
        ukonci(5s);
        if (vstup_ >= 0) ::close(vstup_);
        if (ctenar_.joinable()) ctenar_.join();
        ::close(vystup_);
    }

    proces(const proces&) = delete;
    proces& operator=(const proces&) = delete;

    void posli(const std::string& radek) {
        const std::string s = radek + "\n";
        if (vstup_ < 0 || ::write(vstup_, s.data(), s.size()) != static_cast<ssize_t>(s.size()))
            throw std::runtime_error("cannot write to the process");
    }

    // The next output line, waiting up to `cekani`.
    std::optional<std::string> radek(std::chrono::milliseconds cekani) {
        std::unique_lock z(m_);
        if (!cv_.wait_for(z, cekani, [this] { return !radky_.empty() || konec_vystupu_; })) return std::nullopt;
        if (radky_.empty()) return std::nullopt;
        std::string r = std::move(radky_.front());
        radky_.pop_front();
        return r;
    }

    // Lines up to and including the first one for which `konec` holds.
    std::vector<std::string> radky_do(const std::function<bool(const std::string&)>& konec,
                                      std::chrono::milliseconds cekani) {
        std::vector<std::string> v;
        const auto limit = std::chrono::steady_clock::now() + cekani;
        for (;;) {
            const auto zbyva = std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
            if (zbyva <= 0ms) throw std::runtime_error("no answer from the process in time");
            auto r = radek(zbyva);
            if (!r) {
                if (konec_vystupu()) throw std::runtime_error("the process has ended");
                continue;
            }
            v.push_back(*r);
            if (konec(*r)) return v;
        }
    }

    bool bezi() {
        if (skoncil_) return false;
        int stav = 0;
        if (::waitpid(pid_, &stav, WNOHANG) == pid_) {
            skoncil_ = true;
            kod_ = stav;
        }
        return !skoncil_;
    }

    // SIGTERM, then waits; SIGKILL when it does not end in time. True when it ended
    // by itself after SIGTERM with exit code 0.
    bool ukonci(std::chrono::milliseconds cekani) {
        if (!bezi()) return WIFEXITED(kod_) && WEXITSTATUS(kod_) == 0;
        ::kill(pid_, SIGTERM);
        const auto limit = std::chrono::steady_clock::now() + cekani;
        while (bezi() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(10ms);
        if (bezi()) {
            ::kill(pid_, SIGKILL);
            int stav = 0;
            ::waitpid(pid_, &stav, 0);
            skoncil_ = true;
            kod_ = stav;
            return false;
        }
        return WIFEXITED(kod_) && WEXITSTATUS(kod_) == 0;
    }

    pid_t pid() const { return pid_; }

private:
    bool konec_vystupu() {
        std::lock_guard z(m_);
        return konec_vystupu_;
    }

    void cti() {
        std::string s;
        char buf[4096];
        for (;;) {
            ssize_t n = ::read(vystup_, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            s.append(buf, static_cast<std::size_t>(n));
            std::size_t k;
            while ((k = s.find('\n')) != std::string::npos) {
                std::lock_guard z(m_);
                radky_.push_back(s.substr(0, k));
                s.erase(0, k + 1);
                cv_.notify_all();
            }
        }
        std::lock_guard z(m_);
        konec_vystupu_ = true;
        cv_.notify_all();
    }

    pid_t pid_ = -1;
    int vstup_ = -1;
    int vystup_ = -1;
    bool skoncil_ = false;
    int kod_ = 0;
    std::thread ctenar_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::string> radky_;
    bool konec_vystupu_ = false;
};

}  // namespace stanice::e2e
