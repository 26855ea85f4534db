#pragma once
// How a simulator learns that it is to end: SIGTERM or SIGINT set a flag that its
// loops test; a peer that hangs up is an error of a write, not a signal.
#include <csignal>

namespace stanice::nastroje {

inline volatile std::sig_atomic_t konec_signalem = 0;

inline void zachyt_ukonceni() {
    struct sigaction sa {};
    sa.sa_handler = [](int) { konec_signalem = 1; };
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace stanice::nastroje
