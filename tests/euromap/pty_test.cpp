// The machine link end to end: the station's link on the slave of a real
// pseudo-terminal, the test playing the moulding machine on its master.
#include <gtest/gtest.h>

#include "euromap/linka.h"
#include "platform/seriovy_port_posix.h"
#include "pomocne.h"

namespace stanice::test {
namespace {

struct pripad_linky {
    const char* nazev;
    bajty pozadavek;
    bajty odpoved;  // empty: the request gets no reply
};

void PrintTo(const pripad_linky& p, std::ostream* os) { *os << p.nazev; }

std::vector<pripad_linky> pripady_linky() {
    return {
        {"cteni_pv", cteni("010108PV"),
         ramec("010108PV" "000230.5" "0000-4.9" "000000.2" + std::string(5 * 8, '0'))},
        {"cteni_sa_dvou_zon", cteni("010102SA"), ramec("010102SA00000230000240.5")},
        {"spatna_kontrola_bez_odpovedi", se_spatnou_kontrolou(cteni("010101PV")), {}},
        {"eot_zrusi_ramec", bajty{STX, '0', '1', EOT}, {}},
        {"bajty_mezi_ramci", spoj(z_textu("\x06\x15xyz\x03"), cteni("010101CO")), ramec("010101CO00000045")},
        {"zapis_sa_ack", ramec("010303SA00230.00"), jen(ACK)},
        {"zapis_sa_kratky_nak", ramec("010303SA0230.00"), jen(NAK)},
        {"zapis_pole_neni_cislo", ramec("010303SA12.5.000"), {}},
        {"neznamy_kod", cteni("010101XX"), ramec("010101XX")},
        {"bez_skupiny_nak", cteni("090101PV"), jen(NAK)},
        {"cn_skupiny_5", cteni("050104CN"), ramec("050104CN        00001020304")},
    };
}

class LinkaPty : public ::testing::TestWithParam<pripad_linky> {
protected:
    void SetUp() override {
        porty[5] = pty.jmeno_podrizeneho();
        vychozi_adresy(m);
        const double teploty[] = {230.5, -5.04, 0.25, 0};
        for (int z = 1; z <= 4; ++z) m.zona(z).T_skutecna = teploty[z - 1];
        m.zona(1).SP_automat = 230;
        m.zona(2).SP_automat = 240.46;
        m.zona(1).P_vystup = 45;
        m.aplikace.euromap_watchdog = 20;
        linka.nastav_jmeno_portu("COM5");
        linka.otevri_port();
        linka.spust_vlakno();
    }
    void TearDown() override {
        linka.zastav_vlakno();
        linka.zavri_port();
    }

    pseudoterminal pty;
    std::map<int, std::string> porty;
    posix_tovarna_portu tovarna{porty};
    model m;
    linka_euromap linka{m, tovarna};
};

TEST_P(LinkaPty, OdpovedNaPozadavek) {
    // One request at a time, as the machine sends them: the station clears its
    // output before every reply, so a reply left unread would be discarded.
    const pripad_linky& p = GetParam();
    pty.zapis(p.pozadavek);
    if (p.odpoved.empty()) {
        // Silence can only be shown by waiting; a late wrong reply would still
        // spoil the exact read of the following request's reply.
        EXPECT_TRUE(pty.precti(64, 200).empty());
    } else {
        EXPECT_EQ(pty.precti_presne(p.odpoved.size(), 5000), p.odpoved);
    }

    // The link is alive and its receiver at rest.
    const bajty odpoved_znacky = ramec("010101UN00000000");
    pty.zapis(cteni("010101UN"));
    EXPECT_EQ(pty.precti_presne(odpoved_znacky.size(), 5000), odpoved_znacky);
    EXPECT_TRUE(pty.precti(64, 20).empty()) << "nothing beyond the expected replies";
    EXPECT_EQ(m.aplikace.euromap_watchdog, 0);
}

INSTANTIATE_TEST_SUITE_P(Pripady, LinkaPty, ::testing::ValuesIn(pripady_linky()),
                         [](const auto& info) { return std::string(info.param.nazev); });

TEST(LinkaPtyZmeny, ZapisZmeniZonyJenKdyzJePrijat) {
    pseudoterminal pty;
    std::map<int, std::string> porty{{5, pty.jmeno_podrizeneho()}};
    posix_tovarna_portu tovarna{porty};
    model m;
    vychozi_adresy(m);
    linka_euromap linka{m, tovarna};
    linka.nastav_jmeno_portu("COM5");
    linka.otevri_port();
    linka.spust_vlakno();

    pty.zapis(ramec("070101HE00030.00"));
    EXPECT_EQ(pty.precti_presne(1, 5000), jen(ACK));
    EXPECT_TRUE(m.aplikace.povoleni_skupin[7]);
    EXPECT_TRUE(m.zona(49).povoleno_strojem);
    EXPECT_FALSE(m.zona(1).povoleno_strojem);

    pty.zapis(spoj(ramec("010102SA0012-50012.5.000"), ramec("010101MW00000030")));
    EXPECT_EQ(pty.precti_presne(1, 5000), jen(ACK));
    EXPECT_EQ(m.zona(1).SP_automat, 0) << "a frame with a bad field changes nothing";
    EXPECT_TRUE(m.zona(1).standby);
    EXPECT_TRUE(m.zona(1).blokovano);
    linka.zastav_vlakno();
}

}  // namespace
}  // namespace stanice::test
