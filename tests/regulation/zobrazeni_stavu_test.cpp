// The zone display and the zone's status-line messages, per mode and state.
#include <gtest/gtest.h>

#include <string>

#include "regulation/zobrazeni_stavu.h"

namespace stanice {
namespace {

// Put into the zone before the call, so that a row expecting it shows that the colour was left
// alone.
constexpr int32_t DRIVEJSI_BARVA = 12345;

// The fields from rezim to konstantni are put into the zone; those after them are what
// zobrazeni_stavu must make of it.
struct Radek {
    const char* pripad;
    int32_t rezim;
    int32_t stav_cidla;
    int32_t stav_alarmu;
    bool havarie;
    bool konstantni;
    const char* text;
    int32_t barva;
    bool posun;
    const char* stavovy_text;
};

// Kept at namespace scope because the rows hold just the c_str() pointer into it. Unlike the
// thermocouple messages it has a space before the zone number.
const std::string HAVARIE = " <<Prekrocen bezpecnostni casovy limit pretopeni regulatoru c: 7";

TEST(ZobrazeniStavu, TextBarvaPosunAZpravyPodleStavu) {
    // The rows show which state wins: an off zone displays OFF even with a reversed thermocouple,
    // yet its safety-time message still goes out; constant power replaces the thermocouple text on
    // the display but not in the status line. The prefix "man" appears in manual mode outside the
    // band, and the emergency temperature changes the text in manual mode but not in automatic.
    const Radek radky[] = {
        {"off", VYPNUTO, 1, 1, false, false, "OFF", CERVENA, false, ""},
        {"off, reversed thermocouple", VYPNUTO, 2, 1, false, false, "OFF", CERVENA, false, ""},
        {"off, overheated", VYPNUTO, 1, 5, true, false, "OFF", CERVENA, false, HAVARIE.c_str()},
        {"manual in band", RUCNE, 1, 1, false, false, "200", ZLUTA, false, ""},
        {"automatic in band", AUTOMATICKY, 1, 1, false, false, "200", ZELENA, false, ""},
        {"heater test", TEST_TELES, 1, 1, false, false, "200", ZELENA, false, ""},
        {"manual below band", RUCNE, 1, 2, false, false, "man 200", CERVENA, true, ""},
        {"manual above band", RUCNE, 1, 3, false, false, "man 200", CERVENA, true, ""},
        {"automatic below band", AUTOMATICKY, 1, 2, false, false, "200", CERVENA, false, ""},
        {"automatic above band", AUTOMATICKY, 1, 3, false, false, "200", CERVENA, false, ""},
        {"manual emergency", RUCNE, 1, 4, false, false, "Havarijni teplota prekrocena 200", CERVENA, true, ""},
        {"automatic emergency", AUTOMATICKY, 1, 4, false, false, "200", CERVENA, false, ""},
        {"manual safety time", RUCNE, 1, 5, true, false, "Havarijni cas pretopeni prekrocen 200", CERVENA, true,
         HAVARIE.c_str()},
        {"automatic safety time", AUTOMATICKY, 1, 5, true, false, "Havarijni cas pretopeni prekrocen 200", CERVENA,
         true, HAVARIE.c_str()},
        {"no alarm check yet", AUTOLADENI_REZIM, 1, 0, false, false, "200", DRIVEJSI_BARVA, true, ""},
        {"reversed", AUTOMATICKY, 2, 1, false, false, " <<Prepolovan termoclanek", CERVENA, true,
         " <<Prepolovan termoclanek regulatoru c:7"},
        {"interrupted", RUCNE, 3, 1, false, false, " <<Prerusen termoclanek", CERVENA, true,
         " <<Prerusen termoclanek regulatoru c:7"},
        {"not evaluated", AUTOMATICKY, 5, 1, false, false, " <<  ", CERVENA, true, ""},
        {"constant power", RUCNE, 1, 2, false, true, "Konstantni vykon 35", CERVENA, true, ""},
        {"constant power, interrupted", RUCNE, 3, 1, false, true, "Konstantni vykon 35", CERVENA, true,
         " <<Prerusen termoclanek regulatoru c:7"},
    };
    for (const Radek& r : radky) {
        SCOPED_TRACE(r.pripad);
        // Fresh objects for each row, since messages are appended to stavovy_text and would
        // otherwise pile up.
        TAplikace a;
        regulatory z;
        z.REZIM = r.rezim;
        z.stav_cidla = r.stav_cidla;
        z.stav_alarmu = r.stav_alarmu;
        z.havarie = r.havarie;
        z.konstantni_vykon = r.konstantni;
        z.Poz_P = 35;
        z.T_skutecna = 200.4;
        z.barva_displeje = DRIVEJSI_BARVA;
        // Starts true so that rows expecting false prove that the call clears it.
        z.posun_displeje = true;
        zobrazeni_stavu(z, 7, a);
        EXPECT_EQ(z.displej_text, r.text);
        EXPECT_EQ(z.barva_displeje, r.barva);
        EXPECT_EQ(z.posun_displeje, r.posun);
        EXPECT_EQ(a.stavovy_text, r.stavovy_text);
        EXPECT_EQ(a.nejaka_zona_zapnuta, r.rezim != VYPNUTO);
    }
}

TEST(ZobrazeniStavu, TeplotaSeZaokrouhlujeNaSudou) {
    struct {
        double T;
        // Halves go to the even neighbour: 200.5 gives 200 and 201.5 gives 202, while 200.51 is
        // past the half and gives 201. A result of zero carries no minus sign, as -0.4 shows.
        const char* text;
    } pripady[] = {{200.5, "200"}, {201.5, "202"}, {200.51, "201"}, {-0.4, "0"}, {-2.5, "-2"}, {1499.6, "1500"}};
    for (const auto& p : pripady) EXPECT_EQ(text_teploty(p.T), p.text) << p.T;
}

TEST(ZobrazeniStavu, ZpravyVPoradiAPripojeneKPredchozim) {
    TAplikace a;
    a.stavovy_text = " <<Není vybrán COM port  ";
    regulatory z;
    z.REZIM = AUTOMATICKY;
    z.stav_cidla = CIDLO_PRERUSENE;
    // Three faults at once fix the order of the messages: heater, thermocouple, safety time, all
    // behind the text already there.
    z.porucha_telesa = true;
    z.havarie = true;
    zobrazeni_stavu(z, 12, a);
    EXPECT_EQ(a.stavovy_text,
              " <<Není vybrán COM port  "
              " <<Porucha telesa, nebo termoclanku regulatoru c:12"
              " <<Prerusen termoclanek regulatoru c:12"
              " <<Prekrocen bezpecnostni casovy limit pretopeni regulatoru c: 12");
}

TEST(ZobrazeniStavu, VypnutaZonaMazeKontroluTelesaBezZpravy) {
    TAplikace a;
    regulatory z;
    z.REZIM = VYPNUTO;
    // The fault and the progress of a heater check are dropped together when the zone is off, so a
    // later check counts from zero.
    z.porucha_telesa = true;
    z.kontrola_bezi = true;
    z.pocet_kontrol = 4;
    z.cas_kontroly = 100;
    zobrazeni_stavu(z, 1, a);
    EXPECT_EQ(a.stavovy_text, "");
    EXPECT_FALSE(z.porucha_telesa);
    EXPECT_FALSE(z.kontrola_bezi);
    EXPECT_EQ(z.pocet_kontrol, 0);
    EXPECT_EQ(z.cas_kontroly, 0);
}

TEST(ZobrazeniStavu, KonstantniVykonUkazujeVykonKteryKartyDostanou) {
    TAplikace a;
    regulatory z;
    z.REZIM = RUCNE;
    z.stav_cidla = CIDLO_PLATNE;
    z.konstantni_vykon = true;
    // Above the 100 % that can be given, so the display must show the limited value and not the
    // setting.
    z.Poz_P = 250;
    zobrazeni_stavu(z, 1, a);
    EXPECT_EQ(z.displej_text, "Konstantni vykon 100");
}

}  // namespace
}  // namespace stanice
