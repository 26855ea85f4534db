// Two pseudo-terminals joined back to back, like a null-modem cable between two
// serial ports: what one program writes to its end, the other reads from its end.
//
//   pty_par <link-a> <link-b>
//
// Creates the pair, makes <link-a> and <link-b> symbolic links to the two terminal
// devices, prints "pripraveno <device-a> <device-b>" on standard output, and
// relays bytes both ways until SIGTERM, SIGINT or SIGHUP; then removes the links.
//
// One thread. Each end is held open here as well, so that a program closing and
// reopening its end (a communication restart) finds the line as it left it and the
// relay never sees a hang-up. Bytes for an end whose buffer is full are dropped,
// as on a wire nobody listens to.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/seriovy_port_posix.h"

namespace {

volatile sig_atomic_t konec = 0;

void pri_signalu(int) { konec = 1; }

// Replaces an existing symbolic link, never any other kind of file.
bool vytvor_odkaz(const std::string& cil, const std::string& odkaz) {
    struct stat s {};
    if (::lstat(odkaz.c_str(), &s) == 0) {
        if (!S_ISLNK(s.st_mode)) {
            std::fprintf(stderr, "pty_par: %s exists and is not a symbolic link\n", odkaz.c_str());
            return false;
        }
        ::unlink(odkaz.c_str());
    }
    if (::symlink(cil.c_str(), odkaz.c_str()) != 0) {
        std::fprintf(stderr, "pty_par: %s: %s\n", odkaz.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// Moves what is waiting on `z` to `do_`; false when `z` has failed for good.
bool prenes(int z, int do_) {
    unsigned char buf[4096];
    for (;;) {
        ssize_t n = ::read(z, buf, sizeof buf);
        if (n > 0) {
            ssize_t hotovo = 0;
            while (hotovo < n) {
                ssize_t w = ::write(do_, buf + hotovo, static_cast<size_t>(n - hotovo));
                if (w > 0) {
                    hotovo += w;
                } else if (w < 0 && errno == EINTR) {
                    continue;
                } else {
                    break;  // full: the rest is lost
                }
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EIO)) return true;
        return n != 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pty_par <link-a> <link-b>\n");
        return 2;
    }
    const std::string odkaz_a = argv[1];
    const std::string odkaz_b = argv[2];

    struct sigaction sa {};
    sa.sa_handler = pri_signalu;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    try {
        stanice::pseudoterminal a;
        stanice::pseudoterminal b;
        // Our own hold on each end: no hang-up while a program has its end closed.
        int drz_a = ::open(a.jmeno_podrizeneho().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        int drz_b = ::open(b.jmeno_podrizeneho().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (drz_a < 0 || drz_b < 0) {
            std::fprintf(stderr, "pty_par: %s\n", std::strerror(errno));
            return 1;
        }
        if (!vytvor_odkaz(a.jmeno_podrizeneho(), odkaz_a) || !vytvor_odkaz(b.jmeno_podrizeneho(), odkaz_b)) return 1;
        std::printf("pripraveno %s %s\n", a.jmeno_podrizeneho().c_str(), b.jmeno_podrizeneho().c_str());
        std::fflush(stdout);

        int kod = 0;
        while (!konec) {
            pollfd p[2] = {{a.fd(), POLLIN, 0}, {b.fd(), POLLIN, 0}};
            int r = ::poll(p, 2, 500);
            if (r < 0) {
                if (errno == EINTR) continue;
                kod = 1;
                break;
            }
            if ((p[0].revents & (POLLIN | POLLHUP | POLLERR)) && !prenes(a.fd(), b.fd())) break;
            if ((p[1].revents & (POLLIN | POLLHUP | POLLERR)) && !prenes(b.fd(), a.fd())) break;
        }
        ::unlink(odkaz_a.c_str());
        ::unlink(odkaz_b.c_str());
        ::close(drz_a);
        ::close(drz_b);
        return kod;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pty_par: %s\n", e.what());
        return 1;
    }
}
