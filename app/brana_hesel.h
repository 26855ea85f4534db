#pragma once
// The password gate: which stored password a typed text opens, and what that
// password grants to the button that asked for it.
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/hodiny.h"
#include "platform/pole.h"

namespace stanice {

// The buttons that ask for a password, told apart by their names.
enum class zadatel_hesla {
    jiny,    // any other owner: nothing is granted
    servis,  // "SERVIS" of the main window (Button4): the service notebook
    proudy,  // "Aktuální I[A]" of the main window (Button3): the current measurement
    pid,     // "PID" of the zone dialog (Button8): the PID groups
    export_historie,  // "Export" of the history window (ButtonExport): the CSV export
};
zadatel_hesla zadatel_podle_jmena(std::string_view jmeno_tlacitka);

// Pages of the service notebook, in tab order.
enum stranka_zalozek : int {
    STRANKA_RS232 = 0,
    STRANKA_EUROMAP,
    STRANKA_REGULATORY,
    STRANKA_KARTY,
    STRANKA_TEPLOTY,
    STRANKA_APLIKACE,
    POCET_STRANEK
};
using stranky_zalozek = std::bitset<POCET_STRANEK>;

// What an accepted password unlocks; all empty for a wrong password.
struct povoleni_hesla {
    stranky_zalozek stranky;  // "SERVIS": the notebook with exactly these pages
    bool mereni_proudu = false;
    bool skupiny_pid = false;
    bool export_historie = false;

    bool nic() const { return stranky.none() && !mereni_proudu && !skupiny_pid && !export_historie; }
    friend bool operator==(const povoleni_hesla&, const povoleni_hesla&) = default;
};

// Password numbers that grant anything, in the order they are compared.
inline constexpr std::array<int, 5> PORADI_HESEL = {1, 2, 3, 4, 9};
using ulozena_hesla = pole<std::string, 0, 10>;

// Number of the first stored password in PORADI_HESEL that `zadane` matches, 0
// when none does; so a password stored twice never grants the higher number.
// Slow: each hashed entry costs what its own stored parameters say (up to
// seconds for all five). Callers on the GUI thread run it on a worker.
int cislo_hesla(const ulozena_hesla& hesla, std::string_view zadane);

// The gate table.
povoleni_hesla povoleni(zadatel_hesla zadatel, int cislo_hesla);

inline constexpr int CHYBNYCH_HESEL_DO_ZAMCENI = 5;
inline constexpr uint32_t ZAMCENI_BRANY_MS = 60000;

// Wrong passwords in a row, for the whole station (every button's gate): after
// five the gate takes no password for a minute, so that a panel's four-digit
// passwords cannot be tried through in an hour (at most five a minute: ten
// thousand take more than a day). A right password starts the count again; so
// does the end of a lock-out. Main thread only.
class pocitadlo_chybnych_hesel {
public:
    explicit pocitadlo_chybnych_hesel(hodiny& cas) : cas_(cas) {}
    // Whole seconds, rounded up, the gate still refuses a try; 0 when it takes one.
    uint32_t zamceno_s();
    // The number a tried password matched (cislo_hesla), 0 for a wrong one.
    void pokus(int cislo);

private:
    hodiny& cas_;
    int chybnych_ = 0;
    bool zamceno_ = false;
    uint32_t od_ = 0;
};

// "PŘÍLIŠ MNOHO CHYBNÝCH HESEL. DALŠÍ POKUS ZA 60 s !!!"
std::string zprava_zamceni(uint32_t zbyva_s);

}  // namespace stanice
