#pragma once
// Phase readings that can be trusted for a change of zone powers: the cards that
// switch the changed zones have taken the new patterns, and both phase cards have
// since been asked for readings whose whole measuring window lies after that.
#include <cstdint>

#include "model/model.h"

namespace stanice {

// Card indices of the phase measurements.
inline constexpr int KARTA_NAPETI = 1;
inline constexpr int KARTA_PROUDU = 2;
// A card's phase value is the RMS over the half-waves of this window before the
// request.
inline constexpr uint32_t OKNO_MERENI_FAZE_MS = 1000;

// The phase (1..3) that feeds zone `cislo`; 0: the zone has none.
inline int faze_napajeni(const TAplikace& a, int cislo) {
    if (!a.ZONA_FAZE.platny(cislo)) return 0;
    const int f = a.ZONA_FAZE[cislo];
    return a.napeti.platny(f) ? f : 0;
}

// Number of the zone pass now running: the powers it stores are published with it.
uint32_t bezici_pruchod(const model& m);
// Ends a zone pass: the card thread may now take its powers as one set.
void dokonci_pruchod(model& m);

// Bit of card index k in cekani_na_faze::karty.
constexpr uint8_t bit_karty(int k) { return static_cast<uint8_t>(1u << k); }

// Starts waiting for readings under the powers of the running pass on `karty`:
// readings whose request came `okno_ms` after the last of the cards took them (the
// whole measuring window by default; 0: merely delivered after).
void cekej_na_faze(cekani_na_faze& c, const model& m, uint8_t karty, uint32_t okno_ms = OKNO_MERENI_FAZE_MS);
// Called once a second: notes the acknowledgements and tells whether napeti and
// proudy now come from such readings.
bool faze_ukazuji(cekani_na_faze& c, const model& m);

}  // namespace stanice
