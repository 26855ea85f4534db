// The payloads: valid JSON, numbers with a point, no temperature from a broken
// thermocouple, the current only where it was measured, texts escaped.
#include <gtest/gtest.h>

#include <cmath>

#include "json.h"
#include "mqtt/zpravy.h"

namespace stanice {
namespace {

// Fills one healthy zone and one with a broken sensor, leaves the others at their defaults, and
// reads the payload back through the parser. The quotes, backslash and newline in the texts must
// return unchanged, which checks the escaping.
TEST(ZpravyMqtt, StavNeseZonyJakoJson) {
    snimek_stanice s;
    s.cas_ms = 1797422400123;  // 2026-12-16T12:00:00.123Z
    s.program = "FORMA \"A\"\\7.ini";
    s.stykac = true;
    s.stav = " <<Porucha komunikace euromapu\n";
    zona_snimku& z1 = s.zony[0];
    z1.T = 231.46, z1.T_platna = true, z1.SP = 230, z1.P = 37, z1.rezim = AUTOMATICKY, z1.cidlo = CIDLO_PLATNE;
    z1.alarm = ALARM_V_PASMU, z1.faze = faze_zony::provoz, z1.proud = 2.346, z1.proud_zmeren = true;
    zona_snimku& z2 = s.zony[1];
    // The absurd temperature is marked invalid, so it must not reach the payload. No current is
    // set as measured for this zone.
    z2.T = 1e300, z2.T_platna = false, z2.SP = -0.06, z2.cidlo = CIDLO_PRERUSENE, z2.faze = faze_zony::rampa;

    const test::json j = test::json::cti(json_stavu(s, 3, 4));
    EXPECT_EQ(j["cas"].text, "2026-12-16T12:00:00.123Z");
    // Well below 2^53, so a double holds the milliseconds exactly and plain equality is sound.
    EXPECT_EQ(j["cas_ms"].cislo, 1797422400123.0);
    EXPECT_EQ(j["program"].text, s.program);
    EXPECT_TRUE(j["stykac"].b);
    EXPECT_FALSE(j["pripraven"].b);
    EXPECT_EQ(j["stav"].text, s.stav);
    EXPECT_EQ(j["zahozeno_snimku"].cislo, 3);
    EXPECT_EQ(j["zahozeno_udalosti"].cislo, 4);
    ASSERT_EQ(j["zony"].pole.size(), std::size_t{POCET_ZON});
    const test::json& a = j["zony"][0];
    EXPECT_EQ(a["zona"].cislo, 1);
    // Temperatures are rounded to one decimal, 231.46 to 231.5; the current below keeps two, 2.346
    // to 2.35.
    EXPECT_EQ(a["T"].cislo, 231.5);
    EXPECT_EQ(a["SP"].cislo, 230);
    EXPECT_EQ(a["P"].cislo, 37);
    EXPECT_EQ(a["rezim"].cislo, AUTOMATICKY);
    EXPECT_EQ(a["cidlo"].cislo, CIDLO_PLATNE);
    EXPECT_EQ(a["alarm"].cislo, ALARM_V_PASMU);
    EXPECT_EQ(a["faze"].text, "provoz");
    EXPECT_EQ(a["I"].cislo, 2.35);
    const test::json& b = j["zony"][1];
    // An invalid temperature keeps its key with null, whereas an unmeasured current drops the key
    // altogether.
    EXPECT_TRUE(b["T"].je_null());
    EXPECT_EQ(b["SP"].cislo, -0.1);
    EXPECT_EQ(b["faze"].text, "rampa");
    EXPECT_FALSE(b.ma("I"));
    // Zones are numbered from one, so index 55 is zone 56. It was left untouched, and its phase is
    // null.
    EXPECT_TRUE(j["zony"][55]["faze"].je_null());
    EXPECT_EQ(j["zony"][55]["zona"].cislo, 56);
}

TEST(ZpravyMqtt, CisloJeVzdyJsonCislo) {
    struct pripad {
        double x;
        const char* text;
    };
    // A half rounds away from zero, 12.25 to 12.3, and a trailing ".0" is dropped, -3.04 to -3.
    // JSON has no form for NaN or infinity, so they become null.
    for (const pripad p : {pripad{12.25, "12.3"}, pripad{-3.04, "-3"}, pripad{0.0001, "0"}, pripad{1e20, "1E20"},
                           pripad{std::nan(""), "null"}, pripad{-INFINITY, "null"}}) {
        SCOPED_TRACE(p.x);
        EXPECT_EQ(json_cislo(p.x, 1), p.text);
        EXPECT_NO_THROW(test::json::cti(json_cislo(p.x, 1)));
    }
}

// Mode events carry codes that the payload turns into words: "0" to VYPNUTO, "3" to AUTOMATICKY.
// The id is supplied by the caller and passed through.
TEST(ZpravyMqtt, UdalostSlovyHistorie) {
    udalost u{1797422400000, 5, druh_udalosti::rezim, "", "0", "3", zdroj_zmeny::servis, 4};
    test::json j = test::json::cti(json_udalosti(u, "1797422399000-17"));
    EXPECT_EQ(j["id"].text, "1797422399000-17");
    EXPECT_EQ(j["zona"].cislo, 5);
    EXPECT_EQ(j["druh"].text, "Režim");
    EXPECT_EQ(j["stara"].text, "VYPNUTO");
    EXPECT_EQ(j["nova"].text, "AUTOMATICKY");
    EXPECT_EQ(j["zdroj"].text, "servis, úroveň 4");

    // A setpoint's values stay as recorded and the item name is kept. With level 0 the source has
    // no level added, unlike the service change above.
    u = {1797422400000, 7, druh_udalosti::zadana, "SP_ruc", "230", "232.5", zdroj_zmeny::dialog_zony, 0};
    j = test::json::cti(json_udalosti(u, "x-1"));
    EXPECT_EQ(j["polozka"].text, "SP_ruc");
    EXPECT_EQ(j["nova"].text, "232.5");
    EXPECT_EQ(j["zdroj"].text, "dialog zóny");
}

}  // namespace
}  // namespace stanice
