#include "historie/databaze.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "historie/kodovani.h"

namespace stanice {

namespace {

constexpr int VERZE_SCHEMATU = 1;

}  // namespace

namespace {

chyba_historie chyba_sqlite(sqlite3* db, const std::string& text) {
    const int kod = db ? (sqlite3_errcode(db) & 0xFF) : SQLITE_NOMEM;
    return chyba_historie("historie: " + text, kod == SQLITE_NOTADB || kod == SQLITE_CORRUPT);
}

}  // namespace

struct databaze_historie::prikaz {
    sqlite3_stmt* s = nullptr;
    prikaz(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK)
            throw chyba_sqlite(db, sqlite3_errmsg(db));
    }
    ~prikaz() { sqlite3_finalize(s); }
    prikaz(const prikaz&) = delete;
    prikaz& operator=(const prikaz&) = delete;

    // True while a row is there.
    bool krok() {
        const int r = sqlite3_step(s);
        if (r == SQLITE_ROW) return true;
        if (r == SQLITE_DONE) return false;
        throw chyba_sqlite(sqlite3_db_handle(s), sqlite3_errmsg(sqlite3_db_handle(s)));
    }
    void cislo(int i, int64_t x) { sqlite3_bind_int64(s, i, x); }
    void text(int i, const std::string& t) { sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT); }
    void blob(int i, const std::string& b) { sqlite3_bind_blob(s, i, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT); }
    int64_t cele(int i) { return sqlite3_column_int64(s, i); }
    std::string text(int i) {
        const auto* p = sqlite3_column_text(s, i);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : "";
    }
    std::span<const uint8_t> blob(int i) {
        const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(s, i));
        return {p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))};
    }
};

namespace {

bool jmeno_dne(const std::string& jmeno, char& druh, int64_t& den) {
    int r = 0, m = 0, d = 0;
    char k = 0;
    if (jmeno.size() != 10 || jmeno[1] != '_' || (jmeno[0] != 's' && jmeno[0] != 'm')) return false;
    if (std::sscanf(jmeno.c_str() + 2, "%4d%2d%2d%c", &r, &m, &d, &k) != 3) return false;
    using namespace std::chrono;
    const year_month_day ymd{year{r}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return false;
    druh = jmeno[0];
    den = sys_days{ymd}.time_since_epoch().count();
    return true;
}

}  // namespace

std::string jmeno_tabulky(char druh, int64_t den) {
    using namespace std::chrono;
    const year_month_day ymd{sys_days{days{den}}};
    char t[32];
    std::snprintf(t, sizeof t, "%c_%04d%02u%02u", druh, static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return t;
}

databaze_historie::databaze_historie(const std::string& cesta, bool jen_cteni) {
    const int priznaky = jen_cteni ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (sqlite3_open_v2(cesta.c_str(), &db_, priznaky | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const chyba_historie chyba = chyba_sqlite(db_, cesta + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
        sqlite3_close(db_);
        db_ = nullptr;
        throw chyba;
    }
    try {
        sqlite3_busy_timeout(db_, 2000);
        if (!jen_cteni) {
            // Freed pages go back to the file system when a day is dropped; this
            // must be chosen before the first table exists.
            proved("PRAGMA auto_vacuum=INCREMENTAL");
            proved("PRAGMA journal_mode=WAL");
            proved("PRAGMA synchronous=NORMAL");
            const int64_t verze = cele("PRAGMA user_version");
            if (verze == 0) {
                proved("BEGIN IMMEDIATE");
                proved(
                    "CREATE TABLE IF NOT EXISTS udalosti(id INTEGER PRIMARY KEY, cas INTEGER NOT NULL, "
                    "zona INTEGER NOT NULL, druh INTEGER NOT NULL, polozka TEXT NOT NULL, stara TEXT NOT NULL, "
                    "nova TEXT NOT NULL, zdroj INTEGER NOT NULL, uroven INTEGER NOT NULL)");
                proved("CREATE INDEX IF NOT EXISTS udalosti_cas ON udalosti(cas)");
                proved("PRAGMA user_version=" + std::to_string(VERZE_SCHEMATU));
                proved("COMMIT");
            } else if (verze != VERZE_SCHEMATU) {
                throw chyba_historie("historie: " + cesta + ": unknown schema version " + std::to_string(verze));
            }
        }
        nacti_dny();
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

databaze_historie::~databaze_historie() {
    pripravene_.clear();
    sqlite3_close(db_);
}

databaze_historie::prikaz& databaze_historie::pripraveny(const std::string& sql) {
    auto& p = pripravene_[sql];
    if (!p) p = std::make_unique<prikaz>(db_, sql);
    sqlite3_reset(p->s);
    sqlite3_clear_bindings(p->s);
    return *p;
}

void databaze_historie::proved(const std::string& sql) {
    char* chyba = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &chyba) != SQLITE_OK) {
        std::string t = chyba ? chyba : sqlite3_errmsg(db_);
        sqlite3_free(chyba);
        throw chyba_sqlite(db_, t);
    }
}

int64_t databaze_historie::cele(const std::string& sql) {
    prikaz p(db_, sql);
    return p.krok() ? p.cele(0) : 0;
}

void databaze_historie::nacti_dny() {
    dny_s_.clear();
    dny_m_.clear();
    prikaz p(db_, "SELECT name FROM sqlite_schema WHERE type='table'");
    while (p.krok()) {
        char druh = 0;
        int64_t den = 0;
        if (jmeno_dne(p.text(0), druh, den)) (druh == 's' ? dny_s_ : dny_m_)[den] = true;
    }
}

std::vector<int64_t> databaze_historie::dny(char druh) {
    std::vector<int64_t> v;
    for (const auto& [den, ano] : druh == 's' ? dny_s_ : dny_m_) v.push_back(den);
    return v;
}

void databaze_historie::zacni() { proved("BEGIN IMMEDIATE"); }
void databaze_historie::potvrd() { proved("COMMIT"); }
void databaze_historie::vrat() noexcept {
    pripravene_.clear();
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // Tables made in the lost transaction are gone again, and the next row must
    // carry its set points.
    try {
        nacti_dny();
    } catch (...) {
    }
    ma_posledni_ = false;
}

void databaze_historie::zajisti_tabulku(char druh, int64_t den) {
    auto& dny = druh == 's' ? dny_s_ : dny_m_;
    if (dny.count(den)) return;
    proved("CREATE TABLE IF NOT EXISTS " + jmeno_tabulky(druh, den) + "(t INTEGER PRIMARY KEY, d BLOB NOT NULL)");
    dny[den] = true;
}

void databaze_historie::zahod_tabulku(char druh, int64_t den) {
    pripravene_.clear();  // a statement must not outlive its table
    proved("DROP TABLE IF EXISTS " + jmeno_tabulky(druh, den));
    (druh == 's' ? dny_s_ : dny_m_).erase(den);
}

void databaze_historie::zapis(const vzorek_trendu& v) {
    const int64_t den = den_z_casu(v.cas_s);
    zajisti_tabulku('s', den);
    const bool se_sp = !ma_posledni_ || den != posledni_den_ || v.SP != posledni_sp_ ||
                       v.cas_s - posledni_plny_s_ >= PERIODA_PLNEHO_RADKU_S || v.cas_s < posledni_plny_s_;
    // A second written twice (a late tick) keeps the newer row.
    prikaz& p = pripraveny("INSERT OR REPLACE INTO " + jmeno_tabulky('s', den) + "(t, d) VALUES(?, ?)");
    p.cislo(1, v.cas_s);
    p.blob(2, zabal(v, se_sp));
    p.krok();
    if (se_sp) {
        posledni_sp_ = v.SP;
        posledni_plny_s_ = v.cas_s;
    }
    ma_posledni_ = true;
    posledni_den_ = den;
}

void databaze_historie::zapis(const udalost& u) {
    prikaz& p = pripraveny(
        "INSERT INTO udalosti(cas, zona, druh, polozka, stara, nova, zdroj, uroven) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    p.cislo(1, u.cas_ms);
    p.cislo(2, u.zona);
    p.cislo(3, static_cast<int>(u.druh));
    p.text(4, u.polozka);
    p.text(5, u.stara);
    p.text(6, u.nova);
    p.cislo(7, static_cast<int>(u.zdroj));
    p.cislo(8, u.uroven);
    p.krok();
}

void databaze_historie::prorid(int64_t den) {
    zajisti_tabulku('m', den);
    prikaz vloz(db_, "INSERT OR REPLACE INTO " + jmeno_tabulky('m', den) + "(t, d) VALUES(?, ?)");
    prumer_minuty prumer;
    int64_t minuta = INT64_MIN;
    auto uloz = [&] {
        if (prumer.prazdny()) return;
        vloz.cislo(1, minuta * 60);
        vloz.blob(2, zabal(prumer.vysledek(minuta * 60), true));
        vloz.krok();
        sqlite3_reset(vloz.s);
        prumer = prumer_minuty{};
    };
    const int64_t od = den * SEKUND_ZA_DEN;
    cti_trendy(od, od + SEKUND_ZA_DEN - 1, [&](const vzorek_trendu& v) {
        const int64_t m = v.cas_s / 60;
        if (m != minuta) {
            uloz();
            minuta = m;
        }
        prumer.pridej(v);
        return true;
    });
    uloz();
    zahod_tabulku('s', den);
}

void databaze_historie::udrzba(int64_t dnes, int64_t max_bajtu) {
    zacni();
    try {
        for (int64_t den : dny('s'))
            if (dnes - den >= DNU_PO_SEKUNDACH) prorid(den);
        for (int64_t den : dny('m'))
            if (dnes - den >= DNU_PO_MINUTACH) zahod_tabulku('m', den);
        prikaz p(db_, "DELETE FROM udalosti WHERE cas < ?");
        p.cislo(1, (dnes - DNU_PO_MINUTACH + 1) * SEKUND_ZA_DEN * 1000);
        p.krok();
        // Oldest day first; of one day the minute means go before the seconds.
        while (velikost_bajtu() > max_bajtu) {
            if (!dny_m_.empty() && (dny_s_.empty() || dny_m_.begin()->first <= dny_s_.begin()->first))
                zahod_tabulku('m', dny_m_.begin()->first);
            else if (!dny_s_.empty() && dny_s_.begin()->first < dnes)
                zahod_tabulku('s', dny_s_.begin()->first);
            else
                break;
        }
        potvrd();
    } catch (...) {
        vrat();
        throw;
    }
    // The pages of dropped tables go back to the file system.
    if (cele("PRAGMA freelist_count") > 0) proved("PRAGMA incremental_vacuum");
}

int64_t databaze_historie::velikost_bajtu() {
    return (cele("PRAGMA page_count") - cele("PRAGMA freelist_count")) * cele("PRAGMA page_size");
}

std::string databaze_historie::kontrola_integrity() {
    prikaz p(db_, "PRAGMA integrity_check");
    std::string vysledek;
    while (p.krok()) vysledek += (vysledek.empty() ? "" : "\n") + p.text(0);
    return vysledek;
}

void databaze_historie::cti_trendy(int64_t od_s, int64_t do_s, const std::function<bool(const vzorek_trendu&)>& f) {
    if (do_s < od_s) return;
    // A row without set points takes them from the last one before it that had
    // them, at most a minute back (possibly in the day before).
    const int64_t zacatek = od_s - PERIODA_PLNEHO_RADKU_S;
    vzorek_trendu v;
    bool ma_sp = false;
    std::map<int64_t, bool> dny;  // day -> has seconds
    for (auto it = dny_m_.lower_bound(den_z_casu(zacatek)); it != dny_m_.end() && it->first <= den_z_casu(do_s); ++it)
        dny[it->first] = false;
    for (auto it = dny_s_.lower_bound(den_z_casu(zacatek)); it != dny_s_.end() && it->first <= den_z_casu(do_s); ++it)
        dny[it->first] = true;
    for (const auto& [den, sekundy] : dny) {
        prikaz p(db_, "SELECT t, d FROM " + jmeno_tabulky(sekundy ? 's' : 'm', den) + " WHERE t BETWEEN ? AND ? ORDER BY t");
        p.cislo(1, sekundy ? zacatek : od_s);
        p.cislo(2, do_s);
        while (p.krok()) {
            v.cas_s = p.cele(0);
            const auto s_sp = rozbal(p.blob(1), v);
            if (!s_sp) continue;  // not a row of ours
            if (*s_sp) ma_sp = true;
            if (!ma_sp) v.SP.fill(BEZ_HODNOTY);
            if (v.cas_s < od_s) continue;
            if (!f(v)) return;
        }
    }
}

std::vector<udalost> databaze_historie::cti_udalosti(int64_t od_ms, int64_t do_ms, int zona, uint32_t druhy,
                                                     std::size_t limit) {
    prikaz p(db_,
             "SELECT cas, zona, druh, polozka, stara, nova, zdroj, uroven FROM udalosti "
             "WHERE cas BETWEEN ? AND ? AND (? = 0 OR zona = ?) AND ((? >> druh) & 1) "
             "ORDER BY cas DESC, id DESC LIMIT ?");
    p.cislo(1, od_ms);
    p.cislo(2, do_ms);
    p.cislo(3, zona);
    p.cislo(4, zona);
    p.cislo(5, druhy);
    p.cislo(6, static_cast<int64_t>(limit));
    std::vector<udalost> v;
    while (p.krok()) {
        udalost u;
        u.cas_ms = p.cele(0);
        u.zona = static_cast<int>(p.cele(1));
        u.druh = static_cast<druh_udalosti>(p.cele(2));
        u.polozka = p.text(3);
        u.stara = p.text(4);
        u.nova = p.text(5);
        u.zdroj = static_cast<zdroj_zmeny>(p.cele(6));
        u.uroven = static_cast<int>(p.cele(7));
        v.push_back(std::move(u));
    }
    return v;
}

int64_t databaze_historie::pocet_udalosti(int64_t od_ms, int64_t do_ms) {
    prikaz p(db_, "SELECT count(*) FROM udalosti WHERE cas BETWEEN ? AND ?");
    p.cislo(1, od_ms);
    p.cislo(2, do_ms);
    return p.krok() ? p.cele(0) : 0;
}

}  // namespace stanice
