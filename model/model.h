#pragma once
// The plant: 56 zone records, the application record and what the card bus
// reports about each card's freshness. One instance lives for the whole run.
#include <cstdint>

#include "model/aplikace.h"
#include "model/cislovani.h"
#include "model/regulatory.h"
#include "platform/pole.h"
#include "platform/sdilene.h"

namespace stanice {

// A card whose last decoded read is older than this no longer vouches for the
// temperatures of its eight zones, nor for its cold junction.
inline constexpr uint32_t KARTA_CERSTVA_MS = 5000;

// Written by the card polling thread, read by the zone supervision: a card whose
// zones would otherwise be judged on a frozen temperature is recognised by this.
// The thread stores the zones' T_surova and the fields below, then `cas_cteni` and
// `precteno` with release order; the supervision reads `precteno` and `cas_cteni`
// with acquire order, so it never judges a zone on values older than the read
// those marks vouch for.
struct cerstvost_karty {
    sdilene<bool> precteno;          // a read reply was decoded since the bus started
    sdilene<uint32_t> cas_cteni;     // tick of the last decoded read reply
    // The card's own cold junction as that read gave it, °C (for diagnostics), and
    // whether it was outside what a working sensor gives.
    sdilene<double> studeny_konec;
    sdilene<bool> studeny_konec_chybny;
    // That read's zones had no usable junction at all (their own faulty and card
    // 0's not valid): their T_surova were left as they were and vouch for nothing.
    sdilene<bool> bez_srovnavaci_teploty;
    // Set at each start of the bus: the slot has a card of its own and is polled.
    sdilene<bool> obsluhovana;
    // A read reply was decoded at some time since the program started (never
    // cleared): a polled card that answered once and no longer does is silent.
    sdilene<bool> odpovedela;
    // Main thread only: the read last judged and whether it was found too old. A
    // read once too old stays too old, also when the 32-bit tick has wrapped round
    // to near it again, until the card delivers a new one.
    uint32_t posouzene_cteni = 0;
    bool zastarale = false;
    // Main thread only: seconds the card has been silent while its last acknowledged
    // patterns switched a zone on.
    int32_t sekund_ticha_s_vykonem = 0;
};

// Written by the card polling thread: which zone pass's powers the card has taken
// and when it was last asked for its measurements. The heater test and the current
// measurement judge the phase values only on readings the cards took wholly under
// the powers they set.
struct vykony_karty {
    sdilene<uint32_t> zapsany_pruchod;  // the zone pass whose powers the card acknowledged last
    sdilene<uint32_t> cas_zapisu;       // tick of the first acknowledgement of that pass's powers
    sdilene<uint32_t> cas_mereni;       // tick of the request of the card's last decoded read
    // The last patterns the card acknowledged switch some zone on: a card that falls
    // silent goes on switching them by itself. Never cleared but by an acknowledged
    // write of patterns that switch nothing.
    sdilene<bool> topi;
};

// `potvrzene_civky` with this bit: the module still holds that image as far as the
// bus knows (its last exchange went well, within the time its own timeout allows).
inline constexpr uint32_t CIVKY_DRZI = 0x100;

// The main card (digital I/O module). The main thread publishes the coil image; the
// polling thread stores the input image into `vstupy` and the tick of the reply,
// then counts the good reply with release order, so whoever sees the count also
// sees the rest. `cas_odpovedi` is set only while no polling thread runs (a start
// of communication).
struct stav_hlavni_karty {
    sdilene<uint8_t> civky;            // bit 0 = coil 1
    sdilene<uint32_t> cas_odpovedi;    // tick of the module's last good reply
    sdilene<uint32_t> pocet_odpovedi;  // good replies of the module since the program started
    // Written by the polling thread: the coil image the module last confirmed (low
    // byte), with CIVKY_DRZI while it holds it as far as is known.
    sdilene<uint32_t> potvrzene_civky;
    // Main thread only.
    uint32_t videno_odpovedi = 0;      // the count at its last look
    bool neslysi = false;              // no good reply for 5 s (stays until one comes)
    // Taken at the start of communication with the bus's own copy of the settings,
    // so that the supervision and the polling never disagree about the module.
    bool povolena = false;
    uint32_t cas_zmeny_civek = 0;      // tick at which the published image last changed
    uint32_t cas_videno_potvrzeni = 0; // tick of the last second the module held the image
    bool nepotvrzeno = false;          // the image is not confirmed...
    uint32_t cas_nepotvrzeni = 0;      // ...since this tick
    bool nepotvrzeno_dlouho = false;   // ...for 5 s (stays until it is)
};

struct model {
    pole<regulatory, 1, POCET_ZON> zony;
    TAplikace aplikace;
    pole<cerstvost_karty, 0, POCET_KARET - 1> karty;
    sdilene<bool> sbernice_bezi;     // the card polling thread runs
    sdilene<uint32_t> cas_startu_sbernice;  // tick at which it last started
    pole<vykony_karty, 0, POCET_KARET - 1> vykony;
    // Zone passes completed; published after the powers of the pass are stored.
    sdilene<uint32_t> cislo_pruchodu;
    stav_hlavni_karty hlavni_karta;

    regulatory& zona(int cislo) { return zony[cislo]; }
    const regulatory& zona(int cislo) const { return zony[cislo]; }
};

}  // namespace stanice
