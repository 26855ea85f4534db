#pragma once
// A plant whose cards all read, with zone settings that regulate sensibly, and a
// second of the per-second cycle reduced to what the zone controller sees.
#include <gtest/gtest.h>

#include <memory>

#include "model/model.h"
#include "regulation/kontrola_cidla.h"
#include "regulation/mereni_faze.h"
#include "regulation/regulace_zony.h"

namespace stanice::test {

struct ZonaPodTestem : ::testing::Test {
    std::unique_ptr<model> mp = std::make_unique<model>();
    model& m = *mp;
    TAplikace& a = m.aplikace;
    uint32_t ted = 1000;

    ZonaPodTestem() {
        a.Ts = 1.0;
        a.interval_kontroly_teles = 3;
        for (regulatory& z : m.zony) priprav_zonu(z);
        oznac_karty_ctene(m, ted);
    }

    // The zone every test starts from: a P controller at 20 degrees, 300 degrees
    // emergency temperature with a one-minute safety time.
    static void priprav_zonu(regulatory& z) {
        z.ZESILENI = 1;
        z.Havarijni_eplota = 300;
        z.Bezpecnostni_cas_ALL = 1;
        z.AL_dif_plus = 5;
        z.AL_dif_minus = 5;
        z.PID_max_hodnota = 100;
        z.P_zap = true;
        z.P_Gain = 2;
        z.Max_P_rampa = 30;
        z.Max_P_provoz = 100;
        z.Max_P_aktualni = 100;
        z.T_surova = 20;
        reset_regulatoru(z);
    }

    regulatory& zona(int cislo = 1) { return m.zona(cislo); }

    // The cycle clears the pass results before the zones run.
    void zacni_pruchod() {
        a.stavovy_text.clear();
        a.prekrocen_cas_havarie = false;
        a.vse_v_toleranci = true;
        a.nejaka_zona_zapnuta = false;
    }

    // One second for one zone; every card has just been read unless told otherwise.
    void sekunda(int cislo = 1, bool karty_ctou = true) {
        ted += 1000;
        if (karty_ctou) oznac_karty_ctene(m, ted);
        zacni_pruchod();
        regulace_zony(m, cislo, ted);
        dokonci_pruchod(m);
    }

    // How many times each zone's P_vystup has been stored so far.
    pole<uint32_t, 1, POCET_ZON> zapisy_vykonu() const {
        pole<uint32_t, 1, POCET_ZON> z{};
        for (int c = 1; c <= POCET_ZON; ++c) z[c] = m.zona(c).P_vystup.pocet_zapisu();
        return z;
    }

    // One second for all zones in order, as the cycle runs them; the cards have
    // taken the powers of the previous second and been read since.
    void sekunda_vsech() {
        ted += 1000;
        oznac_karty_ctene(m, ted);
        zacni_pruchod();
        for (int z = 1; z <= POCET_ZON; ++z) regulace_zony(m, z, ted);
        dokonci_pruchod(m);
    }
};

}  // namespace stanice::test
