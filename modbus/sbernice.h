#pragma once
// The card bus: its port, its seven card records and its polling thread.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/model.h"
#include "modbus/hlavni_karta.h"
#include "modbus/ramce.h"
#include "platform/hodiny.h"
#include "platform/seriovy_port.h"

namespace stanice {

inline constexpr uint32_t RYCHLOST_SBERNICE = 115200;
inline constexpr uint32_t PAUZA_PRED_VYMENOU_PORTU_MS = 100;
inline constexpr uint32_t PRUCHOD_MS = 1;         // one step per pass, then at most this wait
inline constexpr uint32_t TICHO_ODPOVEDI_MS = 20; // a reply ends after more than this silence
inline constexpr uint32_t PAUZA_PRED_OPAKOVANIM_MS = 2;
inline constexpr int32_t POKUSU_NA_DOTAZ = 3;
inline constexpr int32_t NEJVYSSI_ADRESA_KARTY = 247;
// A main card that went this long without a good reply may have dropped its coils on
// its own communication timeout (about 2 s): they are written again.
inline constexpr uint32_t OBNOVA_CIVEK_MS = 1500;
// The heat off at the end gives each frame (its wait for the reply included) at
// most this long, on the steady clock.
inline constexpr uint32_t VYPNUTI_NA_RAMEC_MS = 200;

// What the bus takes from the settings at its start: the slots' and the main card's
// addresses and whether the main card is used. Copied on the main thread, so that
// a start on another thread never reads what the notebook may be changing.
struct adresy_sbernice {
    std::array<int32_t, POCET_KARET> modulu{};
    int32_t hlavni = 0;
    bool hlavni_povolena = false;

    static adresy_sbernice z_nastaveni(const TAplikace& a);
};

class sbernice_modbus {
public:
    sbernice_modbus(model& m, hodiny& h, tovarna_portu& porty);
    ~sbernice_modbus();
    sbernice_modbus(const sbernice_modbus&) = delete;
    sbernice_modbus& operator=(const sbernice_modbus&) = delete;

    // Opens `port` ("COM" + n) at 115200 Bd and starts the polling thread. The
    // slots' addresses are taken from adresa_modulu here; a slot whose address is
    // outside 1..247 or repeats an earlier polled slot's is never polled. So is the
    // main card unless enabled at an address in 1..247 that no polled slot has.
    // A port that cannot be opened throws chyba_portu; no thread is started.
    // A thread still running from an earlier start is ended first.
    void spust_modbus(const std::string& port);
    void spust_modbus(const std::string& port, const adresy_sbernice& adresy);
    // Ends the polling thread, then closes the port. Safe to call when stopped.
    void zastav_modbus();
    // The heat off, then the stop: the polling thread lets a request still on the
    // line have its reply, writes all coils of the main card off and 0 % to every
    // polled card, one attempt each, and ends; then the port closes.
    void vypni_vystupy_a_zastav();
    bool bezi() const;

    // Cold junction of the last decoded read of card index 0, °C.
    double teplota_studeneho_konce() const { return teplota_studeneho_konce_; }
    // A card record; to be looked at only while the bus is stopped.
    const TModul& karta(int k) const { return karty_[static_cast<std::size_t>(k)]; }

    // Diagnostics, updated by the polling thread at the end of every round of the
    // seven cards: rounds completed since the start, and the thread's CPU time so
    // far (CLOCK_THREAD_CPUTIME_ID, ns).
    uint32_t pocet_obehu() const { return pocet_obehu_; }
    int64_t cpu_vlakna_ns() const { return cpu_vlakna_ns_; }

private:
    bool otevri_port_modbus(const std::string& port);
    void inicializace_karet(const adresy_sbernice& adresy);
    void Tkomunikace_modbus();
    int dalsi_obsluhovana(int k) const;
    // k: a card index, or HLAVNI_KARTA for the main card's exchange.
    bool transakce_karty(int k, uint8_t funkce);
    static constexpr int HLAVNI_KARTA = -1;
    bool prijmi_odpoved(TModul& karta, uint8_t funkce);
    bool civky_k_zapisu() const;
    void prepocet_hodnot_karty(int k, bool nove_cteni);
    void nastav_vzory_karty(int k);
    void potvrd_vykony(int k);
    void zverejni_civky();
    // One attempt of a request, to its end; for the heat off.
    void jediny_pokus(int k, uint8_t funkce);
    void vypni_vystupy(int k);
    // The wait after a pass, until the next step can find something new.
    void pockej_na_pruchod(const TModul& karta, bool chyba);

    model& m_;
    hodiny& h_;
    tovarna_portu& porty_;
    std::unique_ptr<seriovy_port> port_modbus_;
    std::thread vlakno_;
    sdilene<bool> modbus_bezi_;
    sdilene<bool> vypnout_vystupy_;  // the thread's end sends the heat off first
    sdilene<double> teplota_studeneho_konce_;
    sdilene<uint32_t> pocet_obehu_;
    sdilene<int64_t> cpu_vlakna_ns_;

    // Owned by the polling thread while it runs.
    std::array<TModul, POCET_KARET> karty_{};
    std::array<bool, POCET_KARET> obsluhovana_{};
    bool cteni_dekodovano_ = false;  // the read just finished was decoded
    double srovnavaci_karty_0_ = 0;  // card 0's junction at its last decoded read
    bool srovnavaci_karty_0_platna_ = false;
    uint32_t cas_srovnavaci_karty_0_ = 0;
    // The main card: read at the start of every round; its coils written at the
    // next exchange slot whenever the image differs from what it holds.
    TModul hlavni_{};                 // its address and exchange state
    bool hlavni_pouzita_ = false;
    uint8_t hlavni_funkce_ = 0;       // its exchange under way: 0, function 2 or 15
    uint8_t civky_v_zapisu_ = 0;
    bool vypinani_ = false;           // the heat off runs: the coil write carries 0      // the image the running write carries
    uint8_t zapsane_civky_ = 0;
    bool civky_zname_ = false;        // the module holds zapsane_civky_ as far as is known
    bool hlavni_odpovida_ = false;    // its last exchange ended with a good reply
    uint32_t cas_dobre_odpovedi_ = 0;
    std::vector<uint8_t> vysilaci_;
    std::vector<uint8_t> prijimaci_;
    std::array<uint32_t, POCET_KARET> pruchod_vzoru_{};  // zone pass of the patterns being written
    std::array<bool, POCET_KARET> vzory_topi_{};         // the patterns being written switch a zone on
    std::array<uint32_t, POCET_KARET> cas_dotazu_{};     // tick the last read request went out
    uint8_t stav_pred_ = 0;  // the card's state after the pass before
};

}  // namespace stanice
