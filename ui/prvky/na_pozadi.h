#pragma once
// Slow work of a dialog (password hashing: seconds) on a thread of its own, so
// that the main thread, which also runs the one-second cycle, never waits for it.
// The result comes back on the GUI thread, in the event loop of the owning object,
// unless it was given up meanwhile.
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace stanice {

class prace_na_pozadi {
public:
    // `prijemce` gets the results; make this object its member, so that it is
    // given up before the receiver goes away.
    explicit prace_na_pozadi(QObject& prijemce) : prijemce_(prijemce) {}
    ~prace_na_pozadi() { zrus(); }
    prace_na_pozadi(const prace_na_pozadi&) = delete;
    prace_na_pozadi& operator=(const prace_na_pozadi&) = delete;

    // Runs `prace` on a new thread; `hotovo` gets its result on the GUI thread.
    // `prace` must work on its own copies only. A run still going is given up.
    template <class T>
    void spust(std::function<T()> prace, std::function<void(T)> hotovo) {
        zrus();
        auto s = std::make_shared<stav>();
        stav_ = s;
        bezi_ = true;
        QObject* prijemce = &prijemce_;
        vlaken_.fetch_add(1);
        // Detached: a given-up run may outlive its dialog; it then only finishes
        // its computation on its copies and drops the result.
        std::thread([s, prijemce, this, prace = std::move(prace), hotovo = std::move(hotovo)] {
            T vysledek = prace();
            // Counted out once its result is posted or dropped.
            struct odecti {
                ~odecti() { vlaken_.fetch_sub(1); }
            } konec;
            std::lock_guard zamek(s->m);
            if (s->zruseno) return;
            // Posted while the receiver is certainly alive: it cannot be given up
            // (and so destroyed) before this lock is released, and a receiver's
            // destruction drops the events still posted to it.
            QMetaObject::invokeMethod(
                prijemce,
                [s, this, hotovo, vysledek]() {
                    {
                        std::lock_guard zamek(s->m);
                        if (s->zruseno) return;
                        s->zruseno = true;
                    }
                    bezi_ = false;
                    hotovo(vysledek);
                },
                Qt::QueuedConnection);
        }).detach();
    }

    // The running work's result, if any, is dropped.
    void zrus() {
        if (stav_) {
            std::lock_guard zamek(stav_->m);
            stav_->zruseno = true;
        }
        stav_.reset();
        bezi_ = false;
    }

    bool bezi() const { return bezi_; }

    // Runs of every such object whose computation has not yet ended, given up or
    // not: what a test waits for before it looks whether a result went anywhere.
    static int vlaken_v_behu() { return vlaken_.load(); }

private:
    struct stav {
        std::mutex m;
        bool zruseno = false;
    };
    QObject& prijemce_;
    std::shared_ptr<stav> stav_;
    bool bezi_ = false;
    static inline std::atomic<int> vlaken_{0};
};

}  // namespace stanice
