#pragma once
// historie.db on SQLite: WAL with synchronous=NORMAL, so that a killed station
// loses at most the batch it had not committed and never corrupts the file.
// Trends lie in one table per UTC day, "s_YYYYMMDD" at one second and
// "m_YYYYMMDD" at one-minute means, so that pruning drops whole tables; events in
// one table. One object is one connection, used by one thread at a time.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "historie/zaznamy.h"

struct sqlite3;

namespace stanice {

struct chyba_historie : std::runtime_error {
    using std::runtime_error::runtime_error;
    chyba_historie(const std::string& text, bool poskozena) : std::runtime_error(text), poskozena(poskozena) {}
    // The file is no database or a malformed one: waiting will not mend it.
    bool poskozena = false;
};

inline constexpr int64_t SEKUND_ZA_DEN = 86400;
inline constexpr int DNU_PO_SEKUNDACH = 30;     // then thinned to minute means
inline constexpr int DNU_PO_MINUTACH = 365;     // then dropped; events likewise
inline constexpr int64_t PERIODA_PLNEHO_RADKU_S = 60;  // a row carries its set points at least this often

constexpr int64_t den_z_casu(int64_t cas_s) { return cas_s >= 0 ? cas_s / SEKUND_ZA_DEN : (cas_s + 1) / SEKUND_ZA_DEN - 1; }
// "s_20261216" / "m_20261216"
std::string jmeno_tabulky(char druh, int64_t den);

class databaze_historie {
public:
    // Creates the file when it is missing. chyba_historie when it cannot be opened
    // or is not a history database.
    explicit databaze_historie(const std::string& cesta, bool jen_cteni = false);
    ~databaze_historie();  // out of line: prikaz is complete only there
    databaze_historie(const databaze_historie&) = delete;
    databaze_historie& operator=(const databaze_historie&) = delete;

    void zacni();
    void potvrd();
    void vrat() noexcept;

    // Into the day table of the sample's time; the set points go along when they
    // changed, at the first row of a table or session, and at least every minute.
    void zapis(const vzorek_trendu& v);
    void zapis(const udalost& u);

    // Thins second tables older than DNU_PO_SEKUNDACH days into minute means,
    // drops minute tables and events older than DNU_PO_MINUTACH, then drops the
    // oldest day while the file holds more than `max_bajtu` (never today's
    // seconds). Runs in its own transaction. `dnes`: day of the newest sample.
    void udrzba(int64_t dnes, int64_t max_bajtu);
    // Bytes in use (pages not on the free list).
    int64_t velikost_bajtu();
    // "ok" or what SQLite found.
    std::string kontrola_integrity();

    // Rows of [od_s, do_s] in time order, the set points carried forward from the
    // last row that held them; seconds where they are kept, minute means before.
    // `f` returns false to stop.
    void cti_trendy(int64_t od_s, int64_t do_s, const std::function<bool(const vzorek_trendu&)>& f);
    // Events of [od_ms, do_ms], newest first, at most `limit`. `zona` 0: all
    // zones; `druhy`: bit (1 << druh) set for the kinds wanted.
    std::vector<udalost> cti_udalosti(int64_t od_ms, int64_t do_ms, int zona, uint32_t druhy, std::size_t limit);
    int64_t pocet_udalosti(int64_t od_ms, int64_t do_ms);

    // Days that have a table of the kind ('s' or 'm'), ascending.
    std::vector<int64_t> dny(char druh);

private:
    struct prikaz;
    // Prepared once per connection, reset for each use.
    prikaz& pripraveny(const std::string& sql);
    void proved(const std::string& sql);
    int64_t cele(const std::string& sql);
    void nacti_dny();
    void zajisti_tabulku(char druh, int64_t den);
    void zahod_tabulku(char druh, int64_t den);
    void prorid(int64_t den);

    sqlite3* db_ = nullptr;
    std::map<std::string, std::unique_ptr<prikaz>> pripravene_;
    std::map<int64_t, bool> dny_s_, dny_m_;  // day -> exists
    // What the last written row carried, to decide whether the next one must.
    bool ma_posledni_ = false;
    int64_t posledni_den_ = 0;
    int64_t posledni_plny_s_ = 0;
    std::array<int16_t, POCET_ZON> posledni_sp_{};
};

}  // namespace stanice
