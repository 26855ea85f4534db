// The zone's protections: loop break, substitute power after a thermocouple
// failure, following a reference zone, the measuring-only zone.
#include "regulation/ochrany_zony.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "model/referencni_zona.h"
#include "regulation/mereni_faze.h"
#include "regulation/zobrazeni_stavu.h"
#include "zona_pod_testem.h"

namespace stanice {
namespace {

struct Ochrany : test::ZonaPodTestem {
    bool na_radku(const std::string& text) const { return a.stavovy_text.find(text) != std::string::npos; }

    // Zone 1 as the fixture sets it up, with everything of an earlier case gone.
    regulatory& nova_zona1() {
        regulatory& z = zona(1);
        z = regulatory{};
        priprav_zonu(z);
        return z;
    }
};

// ---- Loop break ----

struct PripadSmycky {
    const char* pripad;
    std::function<void(regulatory&)> priprav;
    std::function<double(int)> teplota;  // T_surova in second s (1..)
    int prerusena_v;                      // second of the cut; 0: never within 30 s
};

TEST_F(Ochrany, PrerusenaSmycka) {
    const auto stoji = [](int) { return 20.0; };
    const PripadSmycky pripady[] = {
        {"at the limit, not rising", [](regulatory&) {}, stoji, 10},
        {"rising 1.9 K in the window", [](regulatory&) {}, [](int s) { return 20 + 0.19 * s; }, 10},
        {"rising 2 K within the window", [](regulatory&) {}, [](int s) { return 20 + 0.25 * s; }, 0},
        {"off (T_smycka 0)", [](regulatory& z) { z.T_smycka = 0; }, stoji, 0},
        {"below the limit", [](regulatory& z) { z.P_Gain = 0.1; }, stoji, 0},
        {"within the band", [](regulatory&) {}, [](int) { return 196.0; }, 0},
        {"at constant power", [](regulatory& z) {
             z.konstantni_vykon = true;
             z.Poz_P = 100;
         }, stoji, 0},
        {"in AUTOMATICKY", [](regulatory& z) {
             z.REZIM = AUTOMATICKY;
             z.povoleno_strojem = true;
             z.SP_automat = 200;
         }, stoji, 10},
        {"in auto-tuning", [](regulatory& z) {
             z.REZIM = AUTOLADENI_REZIM;
             z.autoladeni_start = true;
         }, stoji, 10},
        {"under the drying ramp's limit of 30 %", [](regulatory& z) {
             z.SP_sus = 150;
             z.T_prah_dif = 10;
             z.Rampa = 600;  // the ramp's first second asks for less than the limit
         }, stoji, 11},
        {"drying hold", [](regulatory& z) {
             z.SP_sus = 150;
             z.TIME_VYDRZE = 10;
             z.Max_P_rampa = 0;  // the hold at its limit: nothing to judge
         }, [](int) { return 150.0; }, 0},
    };
    for (const PripadSmycky& p : pripady) {
        SCOPED_TRACE(p.pripad);
        regulatory& z = nova_zona1();
        z.REZIM = RUCNE;
        z.SP_ruc = 200;
        z.T_smycka = 10;
        p.priprav(z);
        int prerusena_v = 0;
        for (int s = 1; s <= 30 && prerusena_v == 0; ++s) {
            z.T_surova = p.teplota(s);
            sekunda();
            if (z.smycka_prerusena) {
                prerusena_v = s;
                EXPECT_EQ(z.P_vystup, 0);
                EXPECT_TRUE(na_radku(" <<Prerusena smycka regulatoru c:1"));
            } else {
                EXPECT_FALSE(na_radku("Prerusena smycka"));
            }
        }
        EXPECT_EQ(prerusena_v, p.prerusena_v);
    }
}

// A broken loop stays cut while the zone's temperature and the machine come and
// go; only the operator's setting of its mode releases it.
TEST_F(Ochrany, PrerusenaSmyckaDrziDoZmenyRezimu) {
    regulatory& z = zona(1);
    z.REZIM = AUTOMATICKY;
    z.povoleno_strojem = true;
    z.SP_automat = 200;
    z.T_smycka = 5;
    for (int s = 0; s < 5; ++s) sekunda();
    ASSERT_TRUE(z.smycka_prerusena);
    z.T_surova = 150;  // well below: the PID wants 100 %
    z.povoleno_strojem = false;
    sekunda();
    z.povoleno_strojem = true;
    for (int s = 0; s < 20; ++s) {
        sekunda();
        EXPECT_EQ(z.P_vystup, 0);
    }
    EXPECT_EQ(z.I_suma, 0) << "nothing winds up behind the cut";
    rezim_zmenen_obsluhou(z);
    sekunda();
    EXPECT_EQ(z.P_vystup, 100);
    EXPECT_FALSE(na_radku("Prerusena smycka"));
}

// ---- Substitute power ----

// Zone 1 in RUČNĚ on 200 °C at 200 °C; its integral holds it at 40 %.
struct Nahradni : Ochrany {
    Nahradni() {
        a.doba_stability_s = 20;
        regulatory& z = zona(1);
        z.REZIM = RUCNE;
        z.SP_ruc = 200;
        z.T_surova = 200;
        z.I_zap = true;
        z.I_Time = 1000;
        z.I_suma = 40;
        z.NAHRADNI_VYKON = true;
    }
    void stabilne(int sekund) {
        for (int s = 0; s < sekund; ++s) sekunda();
    }
};

struct PripadNahradniho {
    const char* pripad;
    std::function<void(Nahradni&)> pred_poruchou;
    double porucha;  // T_surova of the failed thermocouple
    int32_t vykon;   // the power after the failure
};

TEST_F(Nahradni, Zacatek) {
    const PripadNahradniho pripady[] = {
        {"stable 20 s, interrupted", [](Nahradni& t) { t.stabilne(20); }, 2000, 40},
        {"stable 20 s, reversed", [](Nahradni& t) { t.stabilne(20); }, -20, 40},
        {"stable 19 s", [](Nahradni& t) { t.stabilne(19); }, 2000, 0},
        {"a second outside the band", [](Nahradni& t) {
             t.stabilne(10);
             t.zona(1).T_surova = 194;
             t.sekunda();
             t.zona(1).T_surova = 200;
             t.stabilne(15);
         }, 2000, 0},
        {"setting off", [](Nahradni& t) {
             t.zona(1).NAHRADNI_VYKON = false;
             t.stabilne(20);
         }, 2000, 0},
        {"in AUTOMATICKY", [](Nahradni& t) {
             t.zona(1).REZIM = AUTOMATICKY;
             t.zona(1).povoleno_strojem = true;
             t.zona(1).SP_automat = 200;
             t.stabilne(20);
         }, 2000, 40},
    };
    for (const PripadNahradniho& p : pripady) {
        SCOPED_TRACE(p.pripad);
        regulatory& z = zona(1);
        rezim_zmenen_obsluhou(z);
        z.stabilni_s = 0;
        z.I_suma = 40;
        z.T_surova = 200;
        z.REZIM = RUCNE;
        z.NAHRADNI_VYKON = true;
        p.pred_poruchou(*this);
        z.T_surova = p.porucha;
        for (int s = 0; s < 5; ++s) {
            sekunda();
            EXPECT_EQ(z.P_vystup, p.vykon);
            EXPECT_EQ(z.nahradni_vykon_bezi, p.vykon > 0);
            EXPECT_EQ(na_radku(" <<Porucha cidla - nahradni vykon regulatoru c:1"), p.vykon > 0);
            // Production goes on on a substitute power; a zone at 0 % stops it.
            EXPECT_EQ(a.vse_v_toleranci, p.vykon > 0);
            if (p.vykon > 0) {
                EXPECT_EQ(z.displej_text, "40 %");
                EXPECT_EQ(z.barva_displeje, ZLUTA);
            }
        }
    }
}

// A card that stops answering (state 5) is no thermocouple failure.
TEST_F(Nahradni, MlcenlivaKartaNeni) {
    stabilne(20);
    for (int s = 0; s < 10; ++s) sekunda(1, false);
    EXPECT_EQ(zona(1).stav_cidla, CIDLO_NEVYHODNOCENO);
    EXPECT_FALSE(zona(1).nahradni_vykon_bezi);
    EXPECT_EQ(zona(1).P_vystup, 0);
}

TEST_F(Nahradni, Konec) {
    struct {
        const char* pripad;
        std::function<void(Nahradni&)> po_poruse;
        bool bezi;
    } pripady[] = {
        {"valid 9 s", [](Nahradni& t) { t.zona(1).T_surova = 200; t.stabilne(9); }, true},
        {"valid 10 s", [](Nahradni& t) { t.zona(1).T_surova = 200; t.stabilne(10); }, false},
        {"valid 5 s, broken 1 s, valid 9 s", [](Nahradni& t) {
             t.zona(1).T_surova = 200;
             t.stabilne(5);
             t.zona(1).T_surova = 2000;
             t.sekunda();
             t.zona(1).T_surova = 200;
             t.stabilne(9);
         }, true},
        {"operator sets the mode", [](Nahradni& t) {
             rezim_zmenen_obsluhou(t.zona(1));
             t.sekunda();
         }, false},
        {"constant power chosen", [](Nahradni& t) {
             t.zona(1).konstantni_vykon = true;
             t.zona(1).Poz_P = 10;
             t.sekunda();
         }, false},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.pripad);
        regulatory& z = zona(1);
        rezim_zmenen_obsluhou(z);
        z.konstantni_vykon = false;
        z.stabilni_s = 0;
        z.I_suma = 40;
        z.T_surova = 200;
        stabilne(20);
        z.T_surova = 2000;
        stabilne(30);
        ASSERT_TRUE(z.nahradni_vykon_bezi);
        p.po_poruse(*this);
        EXPECT_EQ(z.nahradni_vykon_bezi, p.bezi);
    }
}

// Back under the PID the zone goes on from the substitute power, not from an
// integral that ran on while the thermocouple came back.
TEST_F(Nahradni, NavratBezRazu) {
    regulatory& z = zona(1);
    z.I_Time = 10;
    stabilne(20);
    z.T_surova = 2000;
    stabilne(60);
    z.T_surova = 190;  // 10 K below: the integral grows 2 % a second
    stabilne(10);
    ASSERT_FALSE(z.nahradni_vykon_bezi);
    EXPECT_NEAR(z.P_vystup, 40, 3);
    sekunda();
    EXPECT_NEAR(z.P_vystup, 42, 3);
}

// The substitute power gives the heat of the stable run at whatever voltage the
// mains has while it runs: the run's mean is kept at 230 V (output ÷ that
// second's factor) and each second multiplied by the present factor, its
// fraction delivered by the carried remainder. The PID holds 44.37 % of heat
// (its integral) during the 20 s run.
struct PripadNahradnihoNaSiti {
    const char* pripad;
    double U_pred;         // phase 1 during the stable run
    double U_po;           // phase 1 on substitute power
    bool karta_cte;        // the voltage card reads on substitute power
    int32_t limit;         // Max_P_provoz and Max_P_aktualni
    double prumer;         // mean power over 100 s on substitute power, %
};

TEST_F(Nahradni, TeploPodleNapetiSite) {
    const PripadNahradnihoNaSiti pripady[] = {
        {"nominal", 230, 230, true, 100, 44.37},
        {"low mains 220 V: x 1.093", 230, 220, true, 100, 48.50},
        {"high mains 240 V: x 0.918", 230, 240, true, 100, 40.75},
        {"run on a high mains, then nominal: the mean kept at 230 V", 240, 230, true, 100, 44.37},
        {"run on a low mains, then a high one", 220, 240, true, 100, 40.75},
        {"no mains reading (150 V): factor 1, never the bound's 1.25", 230, 150, true, 100, 44.37},
        {"the voltage card no longer reads: factor 1", 220, 220, false, 100, 44.37},
        {"200 V asks 55.5 %: bounded by the limit of 50", 230, 200, true, 50, 50},
    };
    a.ZONA_FAZE[1] = 1;
    for (const PripadNahradnihoNaSiti& p : pripady) {
        SCOPED_TRACE(p.pripad);
        regulatory& z = nova_zona1();
        z.REZIM = RUCNE;
        z.SP_ruc = 200;
        z.T_surova = 200;
        z.I_zap = true;
        z.I_Time = 1000;
        z.I_suma = 44.37;
        z.NAHRADNI_VYKON = true;
        z.Max_P_provoz = p.limit;
        z.Max_P_aktualni = p.limit;
        a.napeti[1] = p.U_pred;
        stabilne(20);
        z.T_surova = 2000;
        a.napeti[1] = p.U_po;
        constexpr int N = 100;
        double suma = 0;
        for (int s = 0; s < N; ++s) {
            ted += 1000;
            oznac_karty_ctene(m, ted);
            if (!p.karta_cte) m.karty[KARTA_NAPETI].cas_cteni.store_release(ted - 6000);
            zacni_pruchod();
            regulace_zony(m, 1, ted);
            dokonci_pruchod(m);
            ASSERT_TRUE(z.nahradni_vykon_bezi);
            const int32_t P = z.P_vystup;
            EXPECT_LE(P, p.limit);
            EXPECT_LT(std::fabs(P - p.prumer), 1.0) << "second " << s << ": " << P;
            suma += P;
        }
        // The run's mean carries at most a second's remainder over its 20 s.
        EXPECT_NEAR(suma / N, p.prumer, 0.06);
    }
}

// ---- Reference zone and measuring zone ----

TEST_F(Ochrany, PlatnaReference) {
    zona(3).REFERENCNI_ZONA = 4;
    zona(6).JEN_MERENI = true;
    struct {
        int zona;
        int32_t reference;
        bool platna;
    } pripady[] = {
        {1, 0, true},  {1, 2, true},   {1, 1, false},  {1, 57, false}, {1, -1, false},
        {1, 3, false},  // 3 follows 4
        {4, 5, false},  // 3 follows 4
        {1, 6, false},  // measuring only
        {2, 4, true},   // two may follow one
        {3, 4, true},   // its own reference stays valid
    };
    for (const auto& p : pripady)
        EXPECT_EQ(platna_reference(m, p.zona, p.reference), p.platna) << p.zona << " -> " << p.reference;
}

TEST_F(Ochrany, NasledujeReferencniZonu) {
    // Zone 1 cold (100 %); zone 2 hot, its own PID would give 0 %.
    zona(1).REZIM = RUCNE;
    zona(1).SP_ruc = 200;
    zona(2).REZIM = RUCNE;
    zona(2).SP_ruc = 200;
    zona(2).T_surova = 250;
    zona(2).REFERENCNI_ZONA = 1;
    sekunda_vsech();
    EXPECT_EQ(zona(2).P_vystup, 100) << "zone 1's power of the same pass";
    zona(1).REZIM = VYPNUTO;
    sekunda_vsech();
    EXPECT_EQ(zona(2).P_vystup, 0);
    // Its own emergency supervision holds.
    zona(1).REZIM = RUCNE;
    zona(2).T_surova = 305;
    sekunda_vsech();
    EXPECT_EQ(zona(1).P_vystup, 100);
    EXPECT_EQ(zona(2).P_vystup, 0);
    // A broken thermocouple does not stop it, nor production.
    zona(2).T_surova = 2000;
    zona(2).stav_alarmu = ALARM_V_PASMU;
    zona(1).T_surova = 200;
    zona(1).SP_ruc = 201;
    sekunda_vsech();
    EXPECT_EQ(zona(2).P_vystup, zona(1).P_vystup.load());
    EXPECT_GT(zona(2).P_vystup, 0);
    EXPECT_TRUE(a.vse_v_toleranci);
}

// A zone that stops following goes on from the power it followed.
TEST_F(Ochrany, KonecNasledovaniBezRazu) {
    zona(1).REZIM = RUCNE;
    zona(1).SP_ruc = 200;  // cold: 100 %
    regulatory& z = zona(2);
    z.REZIM = RUCNE;
    z.SP_ruc = 200;
    z.T_surova = 200;
    z.I_zap = true;
    z.I_Time = 1000;
    z.REFERENCNI_ZONA = 1;
    sekunda_vsech();
    ASSERT_EQ(z.P_vystup, 100);
    z.REFERENCNI_ZONA = 0;
    sekunda_vsech();
    EXPECT_EQ(z.P_vystup, 100);
}

// A following zone gives the reference zone's heat on its own phase: the
// reference's power ÷ its factor × its own when both phases are read, the
// fraction carried, bounded by its own limit in force. Zone 1 (phase 1) at a constant 50 %; zone 2 (phase 2) on
// 200 °C follows it, its thermocouple broken unless told.
struct PripadNasledovaniNaSiti {
    const char* pripad;
    double U1, U2;  // napeti[1], napeti[2]
    std::function<void(regulatory&)> priprav;
    double prumer;  // zone 2's mean power over 100 s, %
};

TEST_F(Ochrany, NasledovaniPodleNapetiFazi) {
    const auto nic = [](regulatory&) {};
    const PripadNasledovaniNaSiti pripady[] = {
        {"both nominal", 230, 230, nic, 50},
        {"both on a low mains: the factors cancel", 210, 210, nic, 50},
        {"reference on 230 V, follower on 220 V", 230, 220, nic, 54.65},
        {"reference on 220 V, follower on 240 V", 220, 240, nic, 42.01},
        // One phase unread: the other's voltage is the better guess, so the power
        // stands (assuming 230 V would give 45.75 % / 54.65 %).
        {"follower's phase not read (150 V): as it stands", 220, 150, nic, 50},
        {"reference's phase not read (150 V): as it stands", 150, 220, nic, 50},
        {"bounded by its operation limit of 50 (no thermocouple)", 230, 200, [](regulatory& z) {
             z.Max_P_provoz = 50;
         }, 50},
        {"with its thermocouple, in its drying ramp: the ramp's 30", 230, 230, [](regulatory& z) {
             z.T_surova = 20;
             z.SP_sus = 150;
             z.T_prah_dif = 10;
         }, 30},
    };
    a.ZONA_FAZE[1] = 1;
    a.ZONA_FAZE[2] = 2;
    for (const PripadNasledovaniNaSiti& p : pripady) {
        SCOPED_TRACE(p.pripad);
        regulatory& vzor = zona(1);
        vzor.REZIM = RUCNE;
        vzor.konstantni_vykon = true;
        vzor.Poz_P = 50;
        regulatory& z = zona(2);
        z = regulatory{};
        priprav_zonu(z);
        z.REZIM = RUCNE;
        z.SP_ruc = 200;
        z.T_surova = 2000;
        z.REFERENCNI_ZONA = 1;
        p.priprav(z);
        a.napeti[1] = p.U1;
        a.napeti[2] = p.U2;
        constexpr int N = 100;
        double suma = 0;
        for (int s = 0; s < N; ++s) {
            sekunda_vsech();
            ASSERT_EQ(vzor.P_vystup, 50);
            const int32_t P = z.P_vystup;
            EXPECT_LT(std::fabs(P - p.prumer), 1.0) << "second " << s << ": " << P;
            suma += P;
        }
        EXPECT_NEAR(suma / N, p.prumer, 0.01);
    }
}

TEST_F(Ochrany, JenMereni) {
    regulatory& z = zona(1);
    z.REZIM = RUCNE;
    z.SP_ruc = 200;
    z.JEN_MERENI = true;
    z.Bezpecnostni_cas_ALL = 0;
    sekunda();
    EXPECT_EQ(z.P_vystup, 0);
    EXPECT_FALSE(a.nejaka_zona_zapnuta) << "never heated, it switches nothing on";
    EXPECT_FALSE(a.vse_v_toleranci) << "out of its band";
    z.T_surova = 200;
    sekunda();
    EXPECT_TRUE(a.vse_v_toleranci);
    EXPECT_EQ(z.displej_text, "200");
    z.T_surova = 301;  // heat from its neighbours
    sekunda();
    EXPECT_TRUE(z.havarie);
    EXPECT_TRUE(a.prekrocen_cas_havarie);
}

}  // namespace
}  // namespace stanice
