#pragma once
// The station's history as the cycle and the operator paths see it: once a
// second the trend row and the changes since the last second go to the writer's
// queue; the writer's thread puts them into historie.db.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "historie/nastaveni_historie.h"
#include "historie/sledovani.h"
#include "historie/zapisovac.h"
#include "model/model.h"
#include "platform/hodiny.h"

namespace stanice {

inline constexpr const char* ZPRAVA_HISTORIE_NOVA = " <<Historie poskozena - zalozena nova";
inline constexpr uint32_t ZPRAVA_HISTORIE_NOVA_MS = 60000;

class historie {
public:
    historie(const nastaveni_historie& n, hodiny& cas, uint32_t perioda_potvrzeni_ms = 10000);
    ~historie();

    // Main thread. Start-up: the state now is the starting point, the event
    // "Spuštění" is recorded and the writer starts.
    void spusteni(const model& m, bool linka_otevrena);
    // The end of each cycle.
    void po_sekunde(const model& m, bool linka_otevrena);
    // Shutdown: "Ukončení", everything queued committed, the writer ended.
    void ukonceni();

    // An event no comparison can see (a recipe or the settings saved, a program
    // loaded again under the same name).
    void zaznamenej(druh_udalosti druh, int zona, const std::string& polozka, const std::string& stara,
                    const std::string& nova, zdroj_zmeny zdroj, int uroven = 0);

    // The operator paths: who changes values from now on (zona 0: every zone).
    void zdroj_zacina(zdroj_zmeny zdroj, int zona = 0, int uroven = 0) { sledovani_.zdroj_zacina(zdroj, zona, uroven); }
    void zdroj_konci(int zona = 0) { sledovani_.zdroj_konci(zona); }

    // Whoever else wants each event as it is recorded (the plant-data link), on
    // the main thread, before it reaches the writer's queue; the writer's own
    // events (write error, loss, damaged file) at the next cycle. Set before spusteni.
    void pri_udalosti(std::function<void(const udalost&)> f) { pri_udalosti_ = std::move(f); }

    bool v_poruse() const { return zapisovac_.v_poruse(); }
    // For a minute after a damaged historie.db was set aside and a new one begun
    // (ZPRAVA_HISTORIE_NOVA on the status line).
    bool zalozena_nova() const { return ukazat_novou_; }
    const nastaveni_historie& nastaveni() const { return nastaveni_; }
    zapisovac_historie& zapisovac() { return zapisovac_; }

private:
    void predej_udalosti_zapisovace();

    nastaveni_historie nastaveni_;
    hodiny& cas_;
    sledovani_zmen sledovani_;
    zapisovac_historie zapisovac_;
    std::vector<udalost> udalosti_;
    std::vector<udalost> vlastni_;
    std::function<void(const udalost&)> pri_udalosti_;
    bool bezi_ = false;
    uint32_t videno_novych_ = 0;
    bool ukazat_novou_ = false;
    uint32_t od_nove_ = 0;
};

}  // namespace stanice
