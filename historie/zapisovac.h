#pragma once
// The history's writer: a thread of its own that takes what the cycle queued and
// commits it in batches, so that the cycle never waits on the disk and the flash
// is not worn by a commit a second.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "historie/fronta.h"
#include "historie/zaznamy.h"
#include "platform/sdilene.h"

namespace stanice {

class databaze_historie;

struct volby_zapisovace {
    std::string cesta;                        // historie.db
    int64_t max_bajtu = 2048LL << 20;
    uint32_t perioda_potvrzeni_ms = 10000;    // a commit at most this often
    std::size_t kapacita_vzorku = 600;        // ten minutes of a stalled disk
    std::size_t kapacita_udalosti = 10000;
};

class zapisovac_historie {
public:
    explicit zapisovac_historie(volby_zapisovace v);
    ~zapisovac_historie();  // zastav()
    zapisovac_historie(const zapisovac_historie&) = delete;
    zapisovac_historie& operator=(const zapisovac_historie&) = delete;

    // Any thread; never waits for the disk.
    void vloz(const vzorek_trendu& v) { vzorky_.vloz(v); }
    void vloz(udalost u) { udalosti_.vloz(std::move(u)); }

    // Opens the database on the calling thread, then starts the writer; a database
    // that cannot be opened is tried again at each batch.
    void spust();
    // Commits what is queued, then ends the thread.
    void zastav();
    // Writes what is queued now, on the calling thread (tests, benchmarks; never
    // while the thread runs).
    void zapis_davku();

    // The events the writer makes itself (a damaged file set aside, a write error,
    // a loss told once the disk takes writes again), oldest first, for those that
    // follow the events as they are recorded; taken on the cycle's thread.
    void vyber_vlastni_udalosti(std::vector<udalost>& kam) { vlastni_udalosti_.vyber_vse(kam); }

    // The last batch or the opening failed; cleared by the next good commit.
    bool v_poruse() const { return porucha_.load(); }
    // How many times a damaged file was set aside as "<cesta>.poskozena-<date>" and
    // a new one begun (at the opening or when a batch found it malformed).
    uint32_t zalozeno_novych() const { return zalozeno_novych_.load(); }
    uint64_t zahozeno_vzorku() const { return vzorky_.celkem_zahozeno(); }
    uint64_t potvrzeni() const { return potvrzeni_.load(); }
    const std::string& cesta() const { return v_.cesta; }

private:
    void smycka();
    bool otevri();
    bool odloz_poskozenou();

    volby_zapisovace v_;
    omezena_fronta<vzorek_trendu> vzorky_;
    omezena_fronta<udalost> udalosti_;
    std::unique_ptr<databaze_historie> db_;
    int64_t den_udrzby_ = INT64_MIN;
    std::string posledni_chyba_;
    // A failed batch waits here for the next one, bounded like the queues (the
    // oldest dropped first); what is dropped is counted and told once a commit
    // succeeds again.
    std::vector<vzorek_trendu> cekajici_vzorky_;
    std::vector<udalost> cekajici_udalosti_;
    omezena_fronta<udalost> vlastni_udalosti_{256};
    uint64_t ztraceno_vzorku_ = 0;
    uint64_t ztraceno_udalosti_ = 0;

    std::mutex zamek_;
    std::condition_variable budik_;
    bool konec_ = false;
    std::thread vlakno_;
    sdilene<bool> porucha_;
    sdilene<uint64_t> potvrzeni_;
    sdilene<uint32_t> zalozeno_novych_;
};

}  // namespace stanice
