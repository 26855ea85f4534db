// [MQTT] of aplikace.ini: absent means off; what is refused never connects and
// says why on the status line; the notebook's writer keeps the section.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "broker.h"
#include "historie/pomocne.h"
#include "model/model.h"
#include "mqtt/spojeni_mqtt.h"
#include "nahradni.h"
#include "settings/aplikace_ini.h"

namespace stanice {
namespace {

// The ini file lives in a map of paths to texts, and the clock moves when a test adds to it. The
// folder is a real one, because the password checks need a file with real permissions.
struct NastaveniMqtt : ::testing::Test {
    test::pametove_soubory soubory;
    test::nastavitelne_hodiny cas;
    test::docasna_slozka slozka;
    model m;

    // Replaces the whole file, so a test can call it again to start over. An empty argument leaves
    // a file without the [MQTT] section.
    void ini(const std::string& mqtt) {
        soubory.adresar = "/stanice";
        soubory.soubory["/stanice/aplikace.ini"] = "[COM_cislo]\nEUROMAP_COM=0\n" + mqtt;
    }
    std::unique_ptr<spojeni_mqtt> spojeni() {
        return std::make_unique<spojeni_mqtt>(soubory, "/stanice", cas, "lis-12");
    }
    // Starts from an empty text, so the result is exactly what a single po_sekunde call put there.
    std::string stavovy_radek(spojeni_mqtt& s) {
        std::string t;
        s.po_sekunde(m, t);
        return t;
    }
};

// Off and refused both give zapnuto() false; the empty status line is what tells a missing section
// from a refused one.
TEST_F(NastaveniMqtt, BezSekceJeVypnutoANicNehlasi) {
    ini("");
    auto s = spojeni();
    EXPECT_FALSE(s->zapnuto());
    EXPECT_EQ(s->stav(), "vypnuto");
    EXPECT_EQ(stavovy_radek(*s), "");
}

// Neither ini names a port: without tls_ca it becomes 1883, with it 8883. The id falls back to the
// name passed in when the section has none.
TEST_F(NastaveniMqtt, VychoziHodnotyAPortPodleTls) {
    ini("[MQTT]\nserver=broker.zavod\n");
    nastaveni_mqtt n = cti_nastaveni_mqtt(soubory, "/stanice", "lis-12");
    EXPECT_TRUE(n.zapnuto);
    EXPECT_EQ(n.port, 1883);
    EXPECT_EQ(n.id, "lis-12");
    EXPECT_EQ(n.prefix, "horke-vtoky");
    EXPECT_EQ(n.koren(), "horke-vtoky/lis-12/");
    EXPECT_FALSE(n.tls());

    // A relative tls_ca is joined to the station's folder while an absolute path stays as written.
    // The prefix may hold several topic levels, here zavod/haly.
    ini("[MQTT]\nserver=broker.zavod\ntls_ca=ca.crt\nheslo_soubor=/etc/heslo\nid=lis-3\nprefix=zavod/haly\n");
    n = cti_nastaveni_mqtt(soubory, "/stanice", "lis-12");
    EXPECT_EQ(n.port, 8883);
    EXPECT_EQ(n.tls_ca, "/stanice/ca.crt");
    EXPECT_EQ(n.heslo_soubor, "/etc/heslo");
    EXPECT_EQ(n.koren(), "zavod/haly/lis-3/");
    EXPECT_EQ(posud_nastaveni(n), odmitnuti_mqtt::zadne);
}

TEST_F(NastaveniMqtt, OdmitnuteNastaveniNepripojiAHlasiProc) {
    struct pripad {
        const char* ini;
        odmitnuti_mqtt ocekavane;
        const char* zprava;
    };
    // The id forms one level of the topic, so "/" would split it, and "+" and "#" are MQTT
    // wildcards. An id that is present but empty is refused too, rather than replaced by the
    // fallback name.
    const pripad pripady[] = {
        {"server=b\nid=\n", odmitnuti_mqtt::spatne_id, " <<MQTT odmitnuto: neplatne id"},
        {"server=b\nid=hala/lis\n", odmitnuti_mqtt::spatne_id, " <<MQTT odmitnuto: neplatne id"},
        {"server=b\nid=lis+\n", odmitnuti_mqtt::spatne_id, " <<MQTT odmitnuto: neplatne id"},
        {"server=b\nid=#\n", odmitnuti_mqtt::spatne_id, " <<MQTT odmitnuto: neplatne id"},
        {"server=b\nprefix=zavod/+\n", odmitnuti_mqtt::spatny_prefix, " <<MQTT odmitnuto: neplatny prefix"},
        {"server=b\nuzivatel=u\nheslo_soubor=/etc/heslo\n", odmitnuti_mqtt::heslo_bez_tls,
         " <<MQTT odmitnuto: heslo bez TLS"},
        {"port=1883\n", odmitnuti_mqtt::bez_serveru, " <<MQTT odmitnuto: chybi server"},
        {"server=b\nport=0\n", odmitnuti_mqtt::spatny_port, " <<MQTT odmitnuto: neplatny port"},
        {"server=b\ntls_ca=ca.crt\ntls_cert=c.crt\n", odmitnuti_mqtt::certifikat_bez_klice,
         " <<MQTT odmitnuto: certifikat bez klice"},
    };
    for (const pripad& p : pripady) {
        SCOPED_TRACE(p.ini);
        ini(std::string("[MQTT]\n") + p.ini);
        auto s = spojeni();
        EXPECT_EQ(s->odmitnuti(), p.ocekavane);
        EXPECT_FALSE(s->zapnuto());  // no publisher, no connection
        EXPECT_EQ(stavovy_radek(*s), p.zprava);
    }
}

// Modes that give the group or others access are refused, including 0602, which lets others write
// but not read. Owner-only 0600 and 0400 pass. The password is the first line without its line
// end, so "zbytek" must not appear.
TEST_F(NastaveniMqtt, SouborHeslaCitelnyJinymJeOdmitnut) {
    const std::string cesta = slozka / "heslo";
    test::zapis_soubor(cesta, "tajne\nzbytek\n");
    struct pripad {
        mode_t prava;
        odmitnuti_mqtt ocekavane;
    };
    for (const pripad p : {pripad{0644, odmitnuti_mqtt::heslo_citelne_jinym}, pripad{0640, odmitnuti_mqtt::heslo_citelne_jinym},
                           pripad{0602, odmitnuti_mqtt::heslo_citelne_jinym}, pripad{0600, odmitnuti_mqtt::zadne},
                           pripad{0400, odmitnuti_mqtt::zadne}}) {
        // The trace prints the mode in decimal: a failure at 0644 shows as 420.
        SCOPED_TRACE(p.prava);
        ::chmod(cesta.c_str(), p.prava);
        // Declared anew in each round, so a password read under one mode cannot leak into the
        // check of the next.
        std::string heslo;
        EXPECT_EQ(precti_heslo(cesta, heslo), p.ocekavane);
        EXPECT_EQ(heslo, p.ocekavane == odmitnuti_mqtt::zadne ? "tajne" : "");
    }
    // A missing file has its own reason, distinct from one with too wide permissions.
    std::string heslo;
    EXPECT_EQ(precti_heslo(slozka / "zadne", heslo), odmitnuti_mqtt::heslo_necitelne);

    // Through the settings: no publisher, the reason on the status line.
    ::chmod(cesta.c_str(), 0644);
    // The mode is widened again first, since the loop ended on 0400. tls_ca is given so that the
    // refusal of a password without TLS does not come up instead.
    ini("[MQTT]\nserver=localhost\ntls_ca=ca.crt\nuzivatel=u\nheslo_soubor=" + cesta + "\n");
    auto s = spojeni();
    EXPECT_FALSE(s->zapnuto());
    EXPECT_EQ(stavovy_radek(*s), " <<MQTT odmitnuto: soubor hesla citelny pro ostatni");
}

TEST_F(NastaveniMqtt, ZapisNastaveniAplikaceSekciPonecha) {
    const std::string sekce = "[MQTT]\nserver=broker.zavod\nid=lis-3\ntls_ca=/etc/ca.crt\n";
    ini(sekce);
    TAplikace a;
    a.adresar = "/stanice";
    // Differs from the 0 that ini() wrote, so finding 4 below proves the file was really
    // rewritten.
    a.EUROMAP_COM = 4;
    test::skriptovane_hlaseni hlaseni;
    ASSERT_TRUE(zapis_aplikace_do_ini(a, soubory, hlaseni));
    EXPECT_NE(soubory.soubory["/stanice/aplikace.ini"].find("EUROMAP_COM=4"), std::string::npos);
    // The fallback name differs from the id in the file, so reading lis-3 shows that the key
    // itself survived the write.
    const nastaveni_mqtt n = cti_nastaveni_mqtt(soubory, "/stanice", "jine");
    EXPECT_TRUE(n.zapnuto);
    EXPECT_EQ(n.server, "broker.zavod");
    EXPECT_EQ(n.id, "lis-3");
    EXPECT_EQ(n.tls_ca, "/etc/ca.crt");
}

// The thirty seconds pass on the test's clock, without real waiting. At 29999 ms after the
// connection object is made the status line is still empty; one more millisecond brings the
// message.
TEST_F(NastaveniMqtt, PoruchaSpojeniAzPoTricetiSekundach) {
    // Nothing listens on this port: the station never connects.
    ini("[MQTT]\nserver=127.0.0.1\nport=" + std::to_string(test::volny_port()) + "\n");
    auto s = spojeni();
    ASSERT_TRUE(s->zapnuto());
    EXPECT_EQ(s->stav(), "nepřipojeno");
    EXPECT_EQ(s->broker(), "127.0.0.1:" + std::to_string(s->nastaveni().port));
    cas.ms += 29999;
    EXPECT_EQ(stavovy_radek(*s), "");
    cas.ms += 1;
    EXPECT_EQ(stavovy_radek(*s), ZPRAVA_MQTT);
}

}  // namespace
}  // namespace stanice
