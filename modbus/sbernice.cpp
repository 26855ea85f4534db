#include "modbus/sbernice.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <chrono>

#include "modbus/termoclanky.h"

namespace stanice {

namespace {

// Card index 0 measures with its first channel; indices 1 and 2 carry the phase
// voltages and currents, scaled afterwards by the phase calibrations.
constexpr double KONST_PRVNI_KARTY = 0.1586;

void nastav(TKalibrace& k, double konst, double offset, double multiplikace) {
    k.Konst = konst;
    k.Offset = offset;
    k.Multiplikace = multiplikace;
}

int64_t cpu_tohoto_vlakna_ns() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// A slave address a card can have. 0 would be a broadcast that every card executes
// (and none answers); 248..255 are reserved.
bool adresa_karty_platna(int32_t adresa) { return adresa >= 1 && adresa <= NEJVYSSI_ADRESA_KARTY; }

// With no card to poll the thread only looks at its run flag now and then.
constexpr uint32_t KLID_BEZ_KARET_MS = 100;

// One byte on the line: start bit, eight data bits, stop bit.
constexpr std::chrono::nanoseconds doba_bajtu() { return std::chrono::nanoseconds(10'000'000'000LL / RYCHLOST_SBERNICE); }

}  // namespace

adresy_sbernice adresy_sbernice::z_nastaveni(const TAplikace& a) {
    adresy_sbernice v;
    for (int k = 0; k < POCET_KARET; ++k) v.modulu[static_cast<std::size_t>(k)] = a.adresa_modulu[k + 1];
    v.hlavni = a.karty_adresa_hlavni;
    v.hlavni_povolena = a.karty_povoleni_hlavni;
    return v;
}

sbernice_modbus::sbernice_modbus(model& m, hodiny& h, tovarna_portu& porty) : m_(m), h_(h), porty_(porty) {}

sbernice_modbus::~sbernice_modbus() { zastav_modbus(); }

void sbernice_modbus::spust_modbus(const std::string& port) { spust_modbus(port, adresy_sbernice::z_nastaveni(m_.aplikace)); }

void sbernice_modbus::spust_modbus(const std::string& port, const adresy_sbernice& adresy) {
    // Only one thread may ever use the port and the card table.
    zastav_modbus();
    if (!otevri_port_modbus(port)) return;
    inicializace_karet(adresy);
    for (cerstvost_karty& k : m_.karty) k.precteno = false;
    pocet_obehu_ = 0;
    cpu_vlakna_ns_ = 0;
    vypnout_vystupy_ = false;
    modbus_bezi_ = true;
    m_.cas_startu_sbernice = h_.tick_ms();
    m_.sbernice_bezi = true;
    try {
        vlakno_ = std::thread(&sbernice_modbus::Tkomunikace_modbus, this);
    } catch (...) {
        modbus_bezi_ = false;
        m_.sbernice_bezi = false;
        throw;
    }
}

void sbernice_modbus::vypni_vystupy_a_zastav() {
    if (vlakno_.joinable()) {
        vypnout_vystupy_ = true;
        modbus_bezi_.store_release(false);  // the thread that sees it stopped sees the request too
    }
    zastav_modbus();
}

void sbernice_modbus::zastav_modbus() {
    modbus_bezi_ = false;
    if (vlakno_.joinable()) vlakno_.join();
    m_.sbernice_bezi = false;
    if (port_modbus_) port_modbus_->zavri();
}

bool sbernice_modbus::bezi() const { return modbus_bezi_; }

bool sbernice_modbus::otevri_port_modbus(const std::string& port) {
    h_.spi(PAUZA_PRED_VYMENOU_PORTU_MS);
    port_modbus_.reset();  // destroying the old port closes it
    port_modbus_ = porty_.vytvor();
    port_modbus_->otevri(port, nastaveni_portu{RYCHLOST_SBERNICE, parita::zadna});
    return port_modbus_->pripojen();
}

void sbernice_modbus::inicializace_karet(const adresy_sbernice& adresy) {
    for (int k = 0; k < POCET_KARET; ++k) {
        TModul& karta = karty_[static_cast<std::size_t>(k)];
        // A slot whose address no card can have, or that an earlier slot already
        // has, is not polled at all: a write to it would reach no card, every card,
        // or a card that another group's patterns also reach.
        const int32_t adresa = adresy.modulu[static_cast<std::size_t>(k)];
        bool obsluhovana = adresa_karty_platna(adresa);
        for (int drivejsi = 0; drivejsi < k && obsluhovana; ++drivejsi)
            obsluhovana = !obsluhovana_[static_cast<std::size_t>(drivejsi)] ||
                          adresy.modulu[static_cast<std::size_t>(drivejsi)] != adresa;
        obsluhovana_[static_cast<std::size_t>(k)] = obsluhovana;
        m_.karty[k].obsluhovana = obsluhovana;
        karta.adresa = obsluhovana ? static_cast<uint8_t>(adresa) : 0;
        // An exchange cut short by an earlier stop is not continued on a new port.
        karta.stav = 0;
        karta.pocet_bajtu = 0;
        karta.pocet_chyb = 0;
    }
    srovnavaci_karty_0_platna_ = false;

    // A main card at a card slot's address would take that card's frames (and the
    // card its coil writes): it is not polled, and the cycle reports it silent.
    const int32_t adresa_hlavni = adresy.hlavni;
    hlavni_pouzita_ = adresy.hlavni_povolena && adresa_karty_platna(adresa_hlavni);
    for (int k = 0; k < POCET_KARET && hlavni_pouzita_; ++k)
        hlavni_pouzita_ =
            !obsluhovana_[static_cast<std::size_t>(k)] || adresy.modulu[static_cast<std::size_t>(k)] != adresa_hlavni;
    hlavni_ = TModul{};
    hlavni_.adresa = hlavni_pouzita_ ? static_cast<uint8_t>(adresa_hlavni) : 0;
    hlavni_funkce_ = hlavni_pouzita_ ? FUNKCE_CTENI_VSTUPU : 0;
    civky_zname_ = false;
    hlavni_odpovida_ = false;
    cas_dobre_odpovedi_ = h_.tick_ms();
    zverejni_civky();

    karty_[0].registr_9 = 3;
    nastav(karty_[0].kalibrace[0], KONST_PRVNI_KARTY, 0.0, 1.0);
    for (int k : {1, 2})
        for (TKalibrace& kal : karty_[static_cast<std::size_t>(k)].kalibrace) nastav(kal, 1.0, 0.0, 1.0);
}

void sbernice_modbus::Tkomunikace_modbus() {
    pthread_setname_np(pthread_self(), "sbernice");  // for top -H and debuggers
    int k = dalsi_obsluhovana(POCET_KARET - 1);
    bool faze_zapisu = false;
    while (modbus_bezi_) {
        bool chyba = false;
        // A port error or any other failure ends only this pass; the step it hit is
        // tried again in the next one.
        try {
            if (hlavni_funkce_ != 0) {
                if (transakce_karty(HLAVNI_KARTA, hlavni_funkce_))
                    hlavni_funkce_ = hlavni_funkce_ == FUNKCE_CTENI_VSTUPU && civky_k_zapisu() ? FUNKCE_ZAPISU_CIVEK : 0;
            } else if (!obsluhovana_[static_cast<std::size_t>(k)]) {
                // No slot has a card to poll: the main card alone, or rest.
                if (hlavni_pouzita_) hlavni_funkce_ = FUNKCE_CTENI_VSTUPU;
            } else if (!faze_zapisu) {
                if (transakce_karty(k, FUNKCE_CTENI)) {
                    prepocet_hodnot_karty(k, cteni_dekodovano_);
                    // The phase values just stored are vouched for by the moment
                    // the card was asked for them.
                    if (cteni_dekodovano_)
                        m_.vykony[k].cas_mereni.store_release(cas_dotazu_[static_cast<std::size_t>(k)]);
                    nastav_vzory_karty(k);
                    faze_zapisu = true;
                }
            } else if (transakce_karty(k, FUNKCE_ZAPISU)) {
                faze_zapisu = false;
                const int dalsi = dalsi_obsluhovana(k);
                if (dalsi <= k) {
                    cpu_vlakna_ns_ = cpu_tohoto_vlakna_ns();
                    pocet_obehu_ += 1;
                    if (hlavni_pouzita_) hlavni_funkce_ = FUNKCE_CTENI_VSTUPU;
                } else if (civky_k_zapisu()) {
                    // A changed output (a dropped contactor) need not wait for the round's end.
                    hlavni_funkce_ = FUNKCE_ZAPISU_CIVEK;
                }
                k = dalsi;
            }
        } catch (...) {
            chyba = true;
        }
        if (hlavni_funkce_ != 0)
            pockej_na_pruchod(hlavni_, chyba);
        else if (!obsluhovana_[static_cast<std::size_t>(k)])
            std::this_thread::sleep_for(std::chrono::milliseconds(KLID_BEZ_KARET_MS));
        else
            pockej_na_pruchod(karty_[static_cast<std::size_t>(k)], chyba);
    }
    if (!modbus_bezi_.load_acquire() && vypnout_vystupy_) vypni_vystupy(hlavni_funkce_ != 0 ? HLAVNI_KARTA : k);
}

void sbernice_modbus::jediny_pokus(int k, uint8_t funkce) {
    TModul& karta = k == HLAVNI_KARTA ? hlavni_ : karty_[static_cast<std::size_t>(k)];
    karta.stav = 0;
    // At the last attempt's count: a failure gives the request up at once.
    karta.pocet_chyb = POKUSU_NA_DOTAZ - 1;
    // Nor can a line that never falls silent hold the end of the station.
    const auto mez = std::chrono::steady_clock::now() + std::chrono::milliseconds(VYPNUTI_NA_RAMEC_MS);
    while (std::chrono::steady_clock::now() < mez) {
        bool chyba = false;
        try {
            if (transakce_karty(k, funkce)) return;
        } catch (...) {
            // A port that fails now will not carry the frame: on to the next one.
            chyba = true;
        }
        if (chyba || karta.stav == 0) return;
        pockej_na_pruchod(karta, false);
    }
    karta.stav = 0;
}

void sbernice_modbus::vypni_vystupy(int rozpracovana) {
    vypinani_ = true;
    // A request already on the line has its reply waited out, unjudged, so that the
    // reply cannot be taken for that of a frame below.
    TModul& r = rozpracovana == HLAVNI_KARTA ? hlavni_ : karty_[static_cast<std::size_t>(rozpracovana)];
    const auto mez = std::chrono::steady_clock::now() + std::chrono::milliseconds(VYPNUTI_NA_RAMEC_MS);
    try {
        while ((r.stav == 2 || r.stav == 3) && std::chrono::steady_clock::now() < mez) {
            transakce_karty(rozpracovana, FUNKCE_ZAPISU_CIVEK);
            if (r.stav == 2 || r.stav == 3) pockej_na_pruchod(r, false);
        }
    } catch (...) {
    }
    r.stav = 0;
    // The contactor first: one frame takes the mains from every heater.
    if (hlavni_pouzita_) jediny_pokus(HLAVNI_KARTA, FUNKCE_ZAPISU_CIVEK);
    const pulvlna& nula = m_.aplikace.pulvlny[0];
    for (int k = 0; k < POCET_KARET; ++k) {
        if (!obsluhovana_[static_cast<std::size_t>(k)]) continue;
        TModul& karta = karty_[static_cast<std::size_t>(k)];
        for (uint16_t& vzor : karta.vzory) vzor = static_cast<uint16_t>(nula.zapnuto << 8 | nula.vypnuto);
        vzory_topi_[static_cast<std::size_t>(k)] = nula.zapnuto != 0;
        // No zone pass's powers: the acknowledgement changes only what the card heats with.
        pruchod_vzoru_[static_cast<std::size_t>(k)] = m_.vykony[k].zapsany_pruchod;
        jediny_pokus(k, FUNKCE_ZAPISU);
    }
    vypinani_ = false;
}

int sbernice_modbus::dalsi_obsluhovana(int k) const {
    for (int i = 1; i <= POCET_KARET; ++i) {
        const int dalsi = (k + i) % POCET_KARET;
        if (obsluhovana_[static_cast<std::size_t>(dalsi)]) return dalsi;
    }
    return k;
}

void sbernice_modbus::pockej_na_pruchod(const TModul& karta, bool chyba) {
    using namespace std::chrono;
    const uint8_t stav_pred = stav_pred_;
    stav_pred_ = karta.stav;
    // A failed pass rests a pass time: the same step is tried again, never in a busy loop.
    if (chyba) {
        std::this_thread::sleep_for(milliseconds(PRUCHOD_MS));
        return;
    }
    switch (karta.stav) {
        case 2: {
            // No port event says that the last byte has left: the request's time on
            // the line (10 bits a byte) once it is written; after that the output
            // count is asked once a pass time, as before.
            if (stav_pred != 2) {
                try {
                    if (port_modbus_->pocet_k_odeslani() == 0) return;  // a line without wire time
                } catch (...) {
                }
                std::this_thread::sleep_for(doba_bajtu() * static_cast<int64_t>(vysilaci_.size()));
            } else {
                std::this_thread::sleep_for(milliseconds(PRUCHOD_MS));
            }
            return;
        }
        case 3: {
            // Asleep on the port until a byte comes or the silence has lasted long
            // enough for the next pass to end the reply.
            const auto konec_ticha = h_.kdy_nastane(karta.cas_zmeny + TICHO_ODPOVEDI_MS + 1);
            const std::size_t ocekavano = vysilaci_.size() > 1 && vysilaci_[1] == FUNKCE_CTENI
                                              ? DELKA_ODPOVEDI_CTENI
                                              : DELKA_ODPOVEDI_ZAPISU;
            const auto prijato = static_cast<std::size_t>(std::max(0, karta.pocet_bajtu));
            if (prijato > 0 && prijato < ocekavano) {
                // The reply has begun: the bytes still missing need their time on the
                // line, so they are counted once they can all be there rather than
                // with a wake for each (a card cannot send faster than the line).
                std::this_thread::sleep_until(
                    std::min(konec_ticha, steady_clock::now() + doba_bajtu() * static_cast<int64_t>(ocekavano - prijato)));
            }
            const auto zbyva = duration_cast<microseconds>(konec_ticha - steady_clock::now());
            if (zbyva <= microseconds::zero()) return;
            try {
                port_modbus_->cekej_na_dalsi_data(karta.pocet_bajtu, zbyva);
            } catch (...) {
                std::this_thread::sleep_for(milliseconds(PRUCHOD_MS));
            }
            return;
        }
        default:
            // Building, writing and judging a request wait for nothing: the next step
            // follows at once (a repeated attempt has had its pause inside the step).
            return;
    }
}

bool sbernice_modbus::civky_k_zapisu() const {
    // Only to a module that answered: a silent one costs its read alone per round.
    return hlavni_pouzita_ && hlavni_odpovida_ && (!civky_zname_ || m_.hlavni_karta.civky != zapsane_civky_);
}

bool sbernice_modbus::transakce_karty(int k, uint8_t funkce) {
    TModul& karta = k == HLAVNI_KARTA ? hlavni_ : karty_[static_cast<std::size_t>(k)];
    seriovy_port& port = *port_modbus_;
    switch (karta.stav) {
        case 0:
            if (funkce == FUNKCE_CTENI) {
                auto dotaz = sestav_dotaz_cteni(karta);
                vysilaci_.assign(dotaz.begin(), dotaz.end());
            } else if (funkce == FUNKCE_ZAPISU) {
                auto dotaz = sestav_dotaz_zapisu(karta);
                vysilaci_.assign(dotaz.begin(), dotaz.end());
            } else if (funkce == FUNKCE_CTENI_VSTUPU) {
                auto dotaz = sestav_dotaz_vstupu(karta.adresa);
                vysilaci_.assign(dotaz.begin(), dotaz.end());
            } else {
                civky_v_zapisu_ = vypinani_ ? uint8_t{0} : m_.hlavni_karta.civky.load();
                auto dotaz = sestav_zapis_civek(karta.adresa, civky_v_zapisu_);
                vysilaci_.assign(dotaz.begin(), dotaz.end());
            }
            karta.stav = 1;
            return false;
        case 1:
            port.vymaz_prijate();
            port.vymaz_k_odeslani();
            port.zapis(vysilaci_);
            karta.stav = 2;
            return false;
        case 2:
            if (port.pocet_k_odeslani() != 0) return false;
            karta.pocet_bajtu = 0;
            karta.cas_zmeny = h_.tick_ms();
            if (funkce == FUNKCE_CTENI) cas_dotazu_[static_cast<std::size_t>(k)] = karta.cas_zmeny;
            karta.stav = 3;
            return false;
        case 3: {
            const int n = port.pocet_prijatych();
            const uint32_t ted = h_.tick_ms();
            if (n != karta.pocet_bajtu) {
                karta.cas_zmeny = ted;
                karta.pocet_bajtu = n;
            } else if (uplynulo_ms(karta.cas_zmeny, ted) > TICHO_ODPOVEDI_MS) {
                prijimaci_ = port.precti(n);
                karta.stav = 4;
            }
            return false;
        }
        case 4:
            karta.stav = 0;
            cteni_dekodovano_ = false;
            if (prijmi_odpoved(karta, funkce)) {
                // An exception reply ends the write, but the card has not taken the patterns.
                if (funkce == FUNKCE_ZAPISU && zapis_potvrzen(prijimaci_)) potvrd_vykony(k);
                karta.pocet_chyb = 0;
                return true;
            }
            karta.pocet_chyb += 1;
            if (karta.pocet_chyb >= POKUSU_NA_DOTAZ) {
                karta.pocet_chyb = 0;  // given up, without a word
                if (k == HLAVNI_KARTA) {
                    // Its coils may have fallen on its own timeout meanwhile.
                    hlavni_odpovida_ = false;
                    civky_zname_ = false;
                    zverejni_civky();
                }
                return true;
            }
            h_.spi(PAUZA_PRED_OPAKOVANIM_MS);
            return false;
        default:
            karta.stav = 0;
            return false;
    }
}

bool sbernice_modbus::prijmi_odpoved(TModul& karta, uint8_t funkce) {
    if (funkce == FUNKCE_CTENI || funkce == FUNKCE_ZAPISU) {
        if (!odpoved_platna(karta, prijimaci_)) return false;
        cteni_dekodovano_ = funkce == FUNKCE_CTENI && zpracuj_odpoved_cteni(karta, prijimaci_);
        return true;
    }
    // The main card's replies are checked whole: a coil write is done only when the
    // module confirms it, never on an exception reply.
    stav_hlavni_karty& h = m_.hlavni_karta;
    if (funkce == FUNKCE_CTENI_VSTUPU) {
        const std::optional<uint8_t> vstupy = odpoved_vstupu(karta.adresa, prijimaci_);
        if (!vstupy) return false;
        for (int n = 1; n <= POCET_VSTUPU; ++n) m_.aplikace.vstupy[n] = ((*vstupy >> (n - 1)) & 1) != 0;
    } else if (!odpoved_civek_platna(karta.adresa, prijimaci_)) {
        return false;
    }
    const uint32_t ted = h_.tick_ms();
    if (uplynulo_ms(cas_dobre_odpovedi_, ted) > OBNOVA_CIVEK_MS) civky_zname_ = false;
    cas_dobre_odpovedi_ = ted;
    if (funkce == FUNKCE_ZAPISU_CIVEK) {
        zapsane_civky_ = civky_v_zapisu_;
        civky_zname_ = true;
    }
    zverejni_civky();
    hlavni_odpovida_ = true;
    h.cas_odpovedi = ted;
    h.pocet_odpovedi.store_release(h.pocet_odpovedi.load() + 1);
    return true;
}

void sbernice_modbus::prepocet_hodnot_karty(int k, bool nove_cteni) {
    TAplikace& a = m_.aplikace;
    const TModul& karta = karty_[static_cast<std::size_t>(k)];
    if (k == 0) teplota_studeneho_konce_ = karta.studeny_konec;
    if (k == 1)
        for (int i = 1; i <= 3; ++i) a.napeti[i] = a.kalibrace_U[i].pouzij(karta.efektivni_hodnoty[i - 1]);
    if (k == 2)
        for (int i = 1; i <= 3; ++i) a.proudy[i] = a.kalibrace_I[i].pouzij(karta.efektivni_hodnoty[i - 1]);
    // The zones' temperatures come only from a read just decoded, each EMF with the
    // junction of the same read: a given-up read changes nothing the card vouches for.
    if (!nove_cteni) return;

    const uint32_t ted = h_.tick_ms();
    const double vlastni = karta.studeny_konec;
    const bool vlastni_platna = srovnavaci_teplota_platna(vlastni);
    if (k == 0) {
        srovnavaci_karty_0_ = vlastni;
        srovnavaci_karty_0_platna_ = vlastni_platna;
        cas_srovnavaci_karty_0_ = ted;
    }
    // A card without a working junction sensor borrows card 0's while that one is
    // valid and fresh: the cards sit in one cabinet, a few kelvin apart at most.
    const bool pujcena = !vlastni_platna && k != 0 && srovnavaci_karty_0_platna_ &&
                         uplynulo_ms(cas_srovnavaci_karty_0_, ted) <= KARTA_CERSTVA_MS;
    const bool se_srovnavaci = vlastni_platna || pujcena;
    if (se_srovnavaci) {
        const double srovnavaci = vlastni_platna ? vlastni : srovnavaci_karty_0_;
        const char typ = a.Termoclanky;
        for (int j = 0; j < ZON_NA_KARTU; ++j)
            m_.zona(zona_karty(k, j)).T_surova = teplota_termoclanku(typ, karta.surove_hodnoty[j], srovnavaci);
    }

    cerstvost_karty& c = m_.karty[k];
    c.studeny_konec = vlastni;
    c.studeny_konec_chybny = !vlastni_platna;
    c.bez_srovnavaci_teploty = !se_srovnavaci;
    // Last, so that whoever sees the marks also sees all of the above.
    c.cas_cteni.store_release(ted);
    c.precteno.store_release(true);
    c.odpovedela = true;
}

void sbernice_modbus::zverejni_civky() {
    m_.hlavni_karta.potvrzene_civky.store_release(zapsane_civky_ | (civky_zname_ ? CIVKY_DRZI : 0u));
}

void sbernice_modbus::potvrd_vykony(int k) {
    vykony_karty& v = m_.vykony[k];
    v.topi = vzory_topi_[static_cast<std::size_t>(k)];
    const uint32_t pruchod = pruchod_vzoru_[static_cast<std::size_t>(k)];
    if (v.zapsany_pruchod == pruchod) return;
    v.cas_zapisu = h_.tick_ms();
    v.zapsany_pruchod.store_release(pruchod);
}

void sbernice_modbus::nastav_vzory_karty(int k) {
    const TAplikace& a = m_.aplikace;
    TModul& karta = karty_[static_cast<std::size_t>(k)];
    // Taken before the powers: they are then at least those of this pass.
    pruchod_vzoru_[static_cast<std::size_t>(k)] = m_.cislo_pruchodu.load_acquire();
    bool topi = false;
    for (int j = 0; j < ZON_NA_KARTU; ++j) {
        // The table has an entry for every whole percent; a power outside 0..100
        // takes the nearest one rather than reading past the table.
        const int32_t p = std::clamp<int32_t>(m_.zona(zona_karty(k, j)).P_vystup, 0, 100);
        const pulvlna& vzor = a.pulvlny[static_cast<std::size_t>(p)];
        karta.vzory[static_cast<std::size_t>(j)] = static_cast<uint16_t>(vzor.zapnuto << 8 | vzor.vypnuto);
        topi = topi || vzor.zapnuto != 0;
    }
    vzory_topi_[static_cast<std::size_t>(k)] = topi;
}

}  // namespace stanice
