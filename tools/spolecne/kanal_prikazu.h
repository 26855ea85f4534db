#pragma once
// The control channel of a tool: command lines from standard input and, when asked
// for, from a named pipe that other shells can write into (echo "prerus 5" > fifo).
// One reader thread collects whole lines; the tool's own thread takes them when it
// is ready, so that every command runs on the thread that owns the data.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace stanice::nastroje {

class kanal_prikazu {
public:
    // `standardni_vstup`: read standard input (its end of file only stops that
    // source). `fifo`: a named pipe to create if missing and read; empty for none.
    kanal_prikazu(bool standardni_vstup, const std::string& fifo) {
        if (::pipe2(zastaveni_, O_CLOEXEC) != 0 || ::pipe2(upozorneni_, O_CLOEXEC | O_NONBLOCK) != 0)
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        if (standardni_vstup) vstup_ = 0;
        if (!fifo.empty()) {
            if (::mkfifo(fifo.c_str(), 0600) != 0 && errno != EEXIST)
                throw std::runtime_error(fifo + ": " + std::strerror(errno));
            // Opened for writing too, so that the pipe never reads as ended when a
            // writer goes away.
            fifo_ = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fifo_ < 0) throw std::runtime_error(fifo + ": " + std::strerror(errno));
        }
        konec_vstupu_ = vstup_ < 0 && fifo_ < 0;
        vlakno_ = std::thread([this] { cti(); });
    }

    ~kanal_prikazu() {
        char c = 0;
        (void)!::write(zastaveni_[1], &c, 1);
        if (vlakno_.joinable()) vlakno_.join();
        for (int f : {zastaveni_[0], zastaveni_[1], upozorneni_[0], upozorneni_[1], fifo_})
            if (f >= 0) ::close(f);
    }

    kanal_prikazu(const kanal_prikazu&) = delete;
    kanal_prikazu& operator=(const kanal_prikazu&) = delete;

    // The next line, without waiting.
    std::optional<std::string> dalsi() {
        std::lock_guard z(mutex_);
        if (radky_.empty()) return std::nullopt;
        std::string r = std::move(radky_.front());
        radky_.pop_front();
        return r;
    }

    // The next line, waiting up to `cekani`.
    std::optional<std::string> cekej(std::chrono::milliseconds cekani) {
        std::unique_lock z(mutex_);
        if (!podminka_.wait_for(z, cekani, [this] { return !radky_.empty() || konec_vstupu_; })) return std::nullopt;
        if (radky_.empty()) return std::nullopt;
        std::string r = std::move(radky_.front());
        radky_.pop_front();
        return r;
    }

    // Readable whenever a line has arrived since the last vyprazdni_upozorneni(),
    // for a tool that waits in poll().
    int fd_upozorneni() const { return upozorneni_[0]; }
    void vyprazdni_upozorneni() {
        char buf[64];
        while (::read(upozorneni_[0], buf, sizeof buf) > 0) {
        }
    }

    // Standard input has ended and no named pipe is read.
    bool vycerpano() {
        std::lock_guard z(mutex_);
        return konec_vstupu_ && radky_.empty();
    }

private:
    void cti() {
        std::string rozpracovane[2];
        for (;;) {
            pollfd p[3] = {{zastaveni_[0], POLLIN, 0}, {vstup_, POLLIN, 0}, {fifo_, POLLIN, 0}};
            int r = ::poll(p, 3, -1);
            if (r < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (p[0].revents) break;
            for (int i = 1; i <= 2; ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                int& f = (i == 1) ? vstup_ : fifo_;
                char buf[1024];
                ssize_t n = ::read(f, buf, sizeof buf);
                if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                if (n <= 0) {
                    // End of this source; a line without its newline still counts.
                    if (!rozpracovane[i - 1].empty()) predej(std::move(rozpracovane[i - 1]));
                    rozpracovane[i - 1].clear();
                    if (i == 2) ::close(f);
                    f = -1;
                    if (vstup_ < 0 && fifo_ < 0) {
                        std::lock_guard z(mutex_);
                        konec_vstupu_ = true;
                        podminka_.notify_all();
                    }
                    continue;
                }
                std::string& s = rozpracovane[i - 1];
                s.append(buf, static_cast<std::size_t>(n));
                std::size_t konec_radku;
                while ((konec_radku = s.find('\n')) != std::string::npos) {
                    predej(s.substr(0, konec_radku));
                    s.erase(0, konec_radku + 1);
                }
            }
        }
    }

    void predej(std::string radek) {
        if (!radek.empty() && radek.back() == '\r') radek.pop_back();
        {
            std::lock_guard z(mutex_);
            radky_.push_back(std::move(radek));
            podminka_.notify_all();
        }
        char c = 1;
        (void)!::write(upozorneni_[1], &c, 1);
    }

    int zastaveni_[2] = {-1, -1};
    int upozorneni_[2] = {-1, -1};
    int vstup_ = -1;
    int fifo_ = -1;
    std::thread vlakno_;
    std::mutex mutex_;
    std::condition_variable podminka_;
    std::deque<std::string> radky_;
    bool konec_vstupu_ = false;
};

}  // namespace stanice::nastroje
