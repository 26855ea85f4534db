#include "historie/zapisovac.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <cstdio>
#include <vector>

#include "historie/databaze.h"

namespace stanice {

zapisovac_historie::zapisovac_historie(volby_zapisovace v)
    : v_(std::move(v)), vzorky_(v_.kapacita_vzorku), udalosti_(v_.kapacita_udalosti) {}

zapisovac_historie::~zapisovac_historie() { zastav(); }

void zapisovac_historie::spust() {
    if (vlakno_.joinable()) return;
    // Opened here, so that a file that cannot be written shows from the first second.
    otevri();
    {
        std::lock_guard<std::mutex> z(zamek_);
        konec_ = false;
    }
    vlakno_ = std::thread([this] { smycka(); });
}

void zapisovac_historie::zastav() {
    if (!vlakno_.joinable()) return;
    {
        std::lock_guard<std::mutex> z(zamek_);
        konec_ = true;
    }
    budik_.notify_all();
    vlakno_.join();
}

void zapisovac_historie::smycka() {
    std::unique_lock<std::mutex> z(zamek_);
    for (;;) {
        const bool konec = budik_.wait_for(z, std::chrono::milliseconds(v_.perioda_potvrzeni_ms), [this] { return konec_; });
        z.unlock();
        zapis_davku();
        z.lock();
        if (konec) return;
    }
}

bool zapisovac_historie::otevri() {
    if (db_) return true;
    for (int pokus = 0; pokus < 2; ++pokus) {
        try {
            db_ = std::make_unique<databaze_historie>(v_.cesta);
            porucha_ = false;  // until a batch fails
            return true;
        } catch (const chyba_historie& e) {
            if (posledni_chyba_ != e.what()) std::fprintf(stderr, "%s\n", e.what());
            posledni_chyba_ = e.what();
            porucha_ = true;
            // A damaged file is set aside once and a new one begun; a file that
            // cannot be opened for any other reason is tried again next batch.
            if (pokus > 0 || !e.poskozena || !odloz_poskozenou()) return false;
        }
    }
    return false;
}

bool zapisovac_historie::odloz_poskozenou() {
    db_.reset();
    const std::time_t t = std::time(nullptr);
    std::tm m{};
    localtime_r(&t, &m);
    char datum[32];
    std::strftime(datum, sizeof datum, "%Y%m%d-%H%M%S", &m);
    const std::string odlozena = v_.cesta + ".poskozena-" + datum;
    if (std::rename(v_.cesta.c_str(), odlozena.c_str()) != 0) {
        std::fprintf(stderr, "historie: %s cannot be set aside: %s\n", v_.cesta.c_str(), std::strerror(errno));
        return false;
    }
    // Its journal belongs to it and would be taken for the new file's.
    for (const char* k : {"-wal", "-shm"}) (void)std::rename((v_.cesta + k).c_str(), (odlozena + k).c_str());
    std::fprintf(stderr, "historie: %s was damaged, set aside as %s; a new one begun\n", v_.cesta.c_str(),
                 odlozena.c_str());
    udalost u;
    u.cas_ms = static_cast<int64_t>(t) * 1000;
    u.druh = druh_udalosti::historie_poskozena;
    u.nova = odlozena.substr(odlozena.find_last_of('/') + 1);
    vlastni_udalosti_.vloz(u);
    cekajici_udalosti_.push_back(std::move(u));
    zalozeno_novych_ = zalozeno_novych_.load() + 1;
    return true;
}

void zapisovac_historie::zapis_davku() {
    // What failed before goes first, oldest first.
    std::vector<vzorek_trendu> vzorky;
    std::vector<udalost> udalosti;
    vzorky.swap(cekajici_vzorky_);
    udalosti.swap(cekajici_udalosti_);
    vzorky_.vyber_vse(vzorky);
    udalosti_.vyber_vse(udalosti);
    if (const uint64_t n = vzorky_.vezmi_zahozene()) {
        ztraceno_vzorku_ += n;
        std::fprintf(stderr, "historie: the queue was full, %llu samples dropped\n", static_cast<unsigned long long>(n));
    }
    if (const uint64_t n = udalosti_.vezmi_zahozene()) {
        ztraceno_udalosti_ += n;
        std::fprintf(stderr, "historie: the queue was full, %llu events dropped\n", static_cast<unsigned long long>(n));
    }
    const bool otevreno = otevri();
    // (A damaged file set aside at the opening left its event waiting.)
    if (!cekajici_udalosti_.empty()) {
        udalosti.insert(udalosti.begin(), cekajici_udalosti_.begin(), cekajici_udalosti_.end());
        cekajici_udalosti_.clear();
    }
    const bool ztrata = ztraceno_vzorku_ + ztraceno_udalosti_ > 0;
    if (otevreno && vzorky.empty() && udalosti.empty() && !ztrata) return;
    std::string chyba = posledni_chyba_;
    bool poskozena = false;
    if (otevreno) {
        try {
            db_->zacni();
            for (const vzorek_trendu& v : vzorky) db_->zapis(v);
            for (const udalost& u : udalosti) db_->zapis(u);
            // What was lost is told in the history itself, with the exact counts,
            // in the batch that the disk takes again.
            udalost u;
            if (ztrata) {
                u.cas_ms = vzorky.empty() ? (udalosti.empty() ? 0 : udalosti.back().cas_ms) : vzorky.front().cas_s * 1000;
                u.druh = druh_udalosti::ztrata_vzorku;
                u.polozka = "vzorky " + std::to_string(ztraceno_vzorku_) + ", události " + std::to_string(ztraceno_udalosti_);
                u.nova = std::to_string(ztraceno_vzorku_);
                db_->zapis(u);
            }
            db_->potvrd();
            if (ztrata) vlastni_udalosti_.vloz(std::move(u));
            potvrzeni_ = potvrzeni_.load() + 1;
            ztraceno_vzorku_ = ztraceno_udalosti_ = 0;
            // Thinning and pruning when a new day has begun; the size cap each batch.
            const int64_t dnes = vzorky.empty() ? den_udrzby_ : den_z_casu(vzorky.back().cas_s);
            if (dnes != INT64_MIN) {
                if (dnes != den_udrzby_ || db_->velikost_bajtu() > v_.max_bajtu) db_->udrzba(dnes, v_.max_bajtu);
                den_udrzby_ = dnes;
            }
            porucha_ = false;
            posledni_chyba_.clear();
            return;
        } catch (const chyba_historie& e) {
            db_->vrat();
            chyba = e.what();
            poskozena = e.poskozena;
        }
    }
    // The batch failed: kept for the next one, within the queues' bounds.
    if (otevreno && posledni_chyba_ != chyba) {
        std::fprintf(stderr, "%s (%zu samples waiting)\n", chyba.c_str(), vzorky.size());
        // Told in the history once the disk takes it again: it waits with the batch.
        udalost u;
        u.cas_ms = vzorky.empty() ? (udalosti.empty() ? 0 : udalosti.back().cas_ms) : vzorky.back().cas_s * 1000;
        u.druh = druh_udalosti::chyba_zapisu;
        u.nova = chyba;
        vlastni_udalosti_.vloz(u);
        udalosti.push_back(std::move(u));
    }
    posledni_chyba_ = chyba;
    porucha_ = true;
    if (vzorky.size() > v_.kapacita_vzorku) {
        const std::size_t navic = vzorky.size() - v_.kapacita_vzorku;
        vzorky.erase(vzorky.begin(), vzorky.begin() + static_cast<std::ptrdiff_t>(navic));
        ztraceno_vzorku_ += navic;
    }
    if (udalosti.size() > v_.kapacita_udalosti) {
        const std::size_t navic = udalosti.size() - v_.kapacita_udalosti;
        udalosti.erase(udalosti.begin(), udalosti.begin() + static_cast<std::ptrdiff_t>(navic));
        ztraceno_udalosti_ += navic;
    }
    cekajici_vzorky_ = std::move(vzorky);
    cekajici_udalosti_ = std::move(udalosti);
    if (poskozena) odloz_poskozenou();
}

}  // namespace stanice
