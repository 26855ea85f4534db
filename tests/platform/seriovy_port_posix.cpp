#include "platform/seriovy_port_posix.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace stanice {
namespace {

using namespace std::chrono_literals;
using bajty = std::vector<uint8_t>;

TEST(zarizeni_portu, nazev_com_vede_na_zarizeni) {
    const std::map<int, std::string> porty{{5, "/dev/ttyUSB0"}, {7, ""}};
    struct pripad {
        const char* jmeno;
        const char* zarizeni;
    } pripady[] = {
        {"COM5", "/dev/ttyUSB0"},  // section PORTY wins
        {"COM1", "/dev/ttyS0"},    // otherwise the n-1 numbering
        {"COM7", "/dev/ttyS6"},    // an empty entry does not count
        {"COM255", "/dev/ttyS254"},
        {"COM0", ""},
        {"COM256", ""},
        {"COM", ""},
        {"COM-1", ""},
        {"COM1a", ""},
        {"com1", ""},
        {"LPT1", ""},
    };
    for (const auto& p : pripady) EXPECT_EQ(zarizeni_portu(p.jmeno, porty), p.zarizeni) << p.jmeno;
}

// A port on the slave side of a pseudo-terminal, reached as "COM9" through PORTY.
class port_na_pty : public ::testing::Test {
protected:
    pseudoterminal pty;
    std::map<int, std::string> porty{{9, pty.jmeno_podrizeneho()}};
    posix_tovarna_portu tovarna{porty};

    std::unique_ptr<seriovy_port> otevreny(nastaveni_portu n = {115200, parita::zadna}) {
        auto p = tovarna.vytvor();
        p->otevri("COM9", n);
        return p;
    }

    // Waits until the port sees at least n bytes (the pty moves them asynchronously).
    static bool dockej_prijmu(seriovy_port& p, int n) {
        auto konec = std::chrono::steady_clock::now() + 2s;
        while (p.pocet_prijatych() < n) {
            if (std::chrono::steady_clock::now() > konec) return false;
            p.cekej_na_data(10);
            if (p.pocet_prijatych() < n) std::this_thread::sleep_for(1ms);
        }
        return true;
    }
};

TEST_F(port_na_pty, prenasi_bajty_oboustranne_beze_zmen) {
    auto port = otevreny();
    EXPECT_TRUE(port->pripojen());
    EXPECT_EQ(port->jmeno(), "COM9");
    EXPECT_EQ(static_cast<posix_seriovy_port&>(*port).zarizeni(), pty.jmeno_podrizeneho());

    // Every byte value, line ends and control characters included, goes out raw.
    bajty vsechny(256);
    for (int i = 0; i < 256; ++i) vsechny[i] = static_cast<uint8_t>(i);
    port->zapis(vsechny);
    EXPECT_EQ(pty.precti_presne(256, 2000), vsechny);
    EXPECT_EQ(port->pocet_k_odeslani(), 0);

    pty.zapis(vsechny);
    ASSERT_TRUE(dockej_prijmu(*port, 256));
    EXPECT_EQ(port->pocet_prijatych(), 256);
    bajty prvni = port->precti(100);
    EXPECT_EQ(prvni, bajty(vsechny.begin(), vsechny.begin() + 100));
    EXPECT_EQ(port->pocet_prijatych(), 156);
    // Asking for more than waits gives what waits.
    bajty zbytek = port->precti(1000);
    EXPECT_EQ(zbytek, bajty(vsechny.begin() + 100, vsechny.end()));
    EXPECT_TRUE(port->precti(10).empty());
}

TEST_F(port_na_pty, vymazani_zahodi_cekajici_bajty) {
    auto port = otevreny();
    pty.zapis(bajty{1, 2, 3});
    ASSERT_TRUE(dockej_prijmu(*port, 3));
    port->vymaz_prijate();
    port->vymaz_k_odeslani();
    EXPECT_EQ(port->pocet_prijatych(), 0);
    pty.zapis(bajty{4});
    ASSERT_TRUE(dockej_prijmu(*port, 1));
    EXPECT_EQ(port->precti(5), bajty{4});

    // What has left the port is the far end's, even if it has not read it yet.
    port->zapis(bajty{5, 6, 7});
    port->vymaz_k_odeslani();
    EXPECT_EQ(pty.precti_presne(3, 2000), (bajty{5, 6, 7}));
}

class nastaveni_linky : public port_na_pty, public ::testing::WithParamInterface<nastaveni_portu> {};

TEST_P(nastaveni_linky, linka_je_surova_s_danou_rychlosti_a_paritou) {
    const nastaveni_portu n = GetParam();
    const speed_t ocekavana = n.rychlost == 115200 ? B115200 : B9600;

    // What the port asks of the line...
    termios t{};
    t.c_lflag = ICANON | ECHO | ISIG;  // a cooked line as found
    t.c_iflag = IXON | ICRNL;
    t.c_oflag = OPOST;
    t.c_cflag = CSTOPB | CRTSCTS | PARODD | HUPCL;
    ASSERT_TRUE(priprav_termios(t, n));
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ((t.c_cflag & PARENB) != 0, n.par == parita::suda);
    EXPECT_EQ(t.c_cflag & (PARODD | CSTOPB | CRTSCTS | HUPCL), 0u);
    EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | INLCR | ISTRIP), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(::cfgetospeed(&t), ocekavana);
    EXPECT_EQ(::cfgetispeed(&t), ocekavana);

    // ...and what a real line then holds. The pseudo-terminal's master reads and
    // sets its slave's settings, for any user (a second descriptor on the slave
    // would be refused by the exclusive flag to all but root): the line is cooked
    // and slow first, as a port may be found.
    termios na_lince{};
    ASSERT_EQ(::tcgetattr(pty.fd(), &na_lince), 0);
    na_lince.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    na_lince.c_oflag |= OPOST;
    ASSERT_EQ(::cfsetspeed(&na_lince, B1200), 0);
    ASSERT_EQ(::tcsetattr(pty.fd(), TCSANOW, &na_lince), 0);
    auto port = otevreny(n);
    ASSERT_EQ(::tcgetattr(pty.fd(), &na_lince), 0);
    EXPECT_EQ(na_lince.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(na_lince.c_oflag & OPOST, 0u);
    EXPECT_EQ(::cfgetospeed(&na_lince), ocekavana);
}

TEST(nastaveni_linky_rychlost, neznama_rychlost_se_odmitne) {
    termios t{};
    EXPECT_FALSE(priprav_termios(t, nastaveni_portu{12345, parita::zadna}));
}

INSTANTIATE_TEST_SUITE_P(linky, nastaveni_linky,
                         ::testing::Values(nastaveni_portu{115200, parita::zadna}, nastaveni_portu{9600, parita::suda}));

TEST_F(port_na_pty, otevreni_otevreneho_portu_nic_nedela) {
    auto port = otevreny();
    // Not even another name or rate changes an open port.
    EXPECT_NO_THROW(port->otevri("COM1", nastaveni_portu{9600, parita::suda}));
    EXPECT_EQ(port->jmeno(), "COM9");
    pty.zapis(bajty{0x55});
    ASSERT_TRUE(dockej_prijmu(*port, 1));
    EXPECT_EQ(port->precti(1), bajty{0x55});
}

TEST_F(port_na_pty, drzeny_port_nejde_otevrit_znovu) {
    auto prvni = otevreny();
    auto druhy = tovarna.vytvor();
    try {
        druhy->otevri("COM9", nastaveni_portu{115200, parita::zadna});
        FAIL() << "a held port opened twice";
    } catch (const chyba_portu& e) {
        EXPECT_NE(std::string(e.what()).find("Device or resource busy"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(druhy->pripojen());

    // Another program is refused as well.
    pid_t dite = ::fork();
    ASSERT_GE(dite, 0);
    if (dite == 0) {
        posix_seriovy_port cizi(porty);
        try {
            cizi.otevri("COM9", nastaveni_portu{});
        } catch (const chyba_portu&) {
            ::_exit(0);
        }
        ::_exit(1);
    }
    int stav = 0;
    ASSERT_EQ(::waitpid(dite, &stav, 0), dite);
    EXPECT_TRUE(WIFEXITED(stav) && WEXITSTATUS(stav) == 0) << "the other program opened the held port";

    // Once released, the port opens again.
    prvni->zavri();
    EXPECT_NO_THROW(druhy->otevri("COM9", nastaveni_portu{115200, parita::zadna}));
    EXPECT_TRUE(druhy->pripojen());
}

TEST_F(port_na_pty, neuspesne_otevreni_nese_duvod_systemu) {
    const std::map<int, std::string> spatne{{3, "/dev/neni-tu-zadny-port"}, {4, "/dev/null"}};
    posix_tovarna_portu t(spatne);
    struct pripad {
        const char* jmeno;
        nastaveni_portu nastaveni;
        const char* duvod;
    } pripady[] = {
        {"COM3", {115200, parita::zadna}, "No such file or directory"},
        {"COM4", {115200, parita::zadna}, "Inappropriate ioctl for device"},  // not a serial line
        {"LPT1", {115200, parita::zadna}, "No such file or directory"},
        {"COM9", {12345, parita::zadna}, "Invalid argument"},  // a rate the line cannot take
    };
    auto na_pty = tovarna.vytvor();
    for (const auto& p : pripady) {
        auto port = std::string(p.jmeno) == "COM9" ? tovarna.vytvor() : t.vytvor();
        try {
            port->otevri(p.jmeno, p.nastaveni);
            ADD_FAILURE() << p.jmeno << " opened";
        } catch (const chyba_portu& e) {
            EXPECT_NE(std::string(e.what()).find(p.duvod), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(p.jmeno), std::string::npos) << e.what();
        }
        EXPECT_FALSE(port->pripojen());
    }
    // A failed attempt leaves nothing held.
    EXPECT_NO_THROW(na_pty->otevri("COM9", nastaveni_portu{}));
}

TEST_F(port_na_pty, zavreny_port_hlasi_chybu_pri_kazde_operaci) {
    auto port = otevreny();
    port->zavri();
    EXPECT_FALSE(port->pripojen());
    port->zavri();  // twice is harmless
    const uint8_t b = 1;
    EXPECT_THROW(port->pocet_prijatych(), chyba_portu);
    EXPECT_THROW(port->pocet_k_odeslani(), chyba_portu);
    EXPECT_THROW(port->vymaz_prijate(), chyba_portu);
    EXPECT_THROW(port->vymaz_k_odeslani(), chyba_portu);
    EXPECT_THROW(port->zapis(std::span(&b, 1)), chyba_portu);
    EXPECT_THROW(port->precti(1), chyba_portu);
    EXPECT_THROW(port->cekej_na_data(1), chyba_portu);
}

TEST_F(port_na_pty, cekani_na_data_ma_mez_a_probudi_se_prichodem) {
    auto port = otevreny();
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(port->cekej_na_data(30));
    auto trvani = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(trvani, 25ms);
    EXPECT_LT(trvani, 2s);

    std::thread odesilatel([&] {
        std::this_thread::sleep_for(20ms);
        pty.zapis(bajty{7});
    });
    // A bound far beyond the arrival: waking comes with the byte, not at the bound.
    t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(port->cekej_na_data(10000));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
    odesilatel.join();
    EXPECT_TRUE(port->cekej_na_data(0));  // already waiting: true at once
}

// The wait of the card bus: bytes already waiting do not end it, the next one does;
// what was waiting is read whole and in order, and cleared with the rest.
TEST_F(port_na_pty, cekani_na_dalsi_data_spi_i_nad_cekajicimi_bajty) {
    auto port = otevreny();
    pty.zapis(bajty{1, 2, 3});
    ASSERT_TRUE(dockej_prijmu(*port, 3));
    EXPECT_TRUE(port->cekej_na_dalsi_data(2, 0us)) << "a count other than the known one: true at once";

    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(port->cekej_na_dalsi_data(3, 30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 25ms) << "bytes already waiting must not end the wait";
    EXPECT_EQ(port->pocet_prijatych(), 3);

    std::thread odesilatel([&] {
        std::this_thread::sleep_for(20ms);
        pty.zapis(bajty{4, 5});
    });
    t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(port->cekej_na_dalsi_data(3, 10s));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
    odesilatel.join();
    ASSERT_TRUE(dockej_prijmu(*port, 5));
    EXPECT_EQ(port->precti(2), (bajty{1, 2}));
    EXPECT_EQ(port->pocet_prijatych(), 3);
    EXPECT_EQ(port->precti(10), (bajty{3, 4, 5}));

    pty.zapis(bajty{6, 7});
    ASSERT_TRUE(dockej_prijmu(*port, 2));
    EXPECT_TRUE(port->cekej_na_dalsi_data(0, 0us));  // takes them into the port's buffer
    port->vymaz_prijate();
    EXPECT_EQ(port->pocet_prijatych(), 0);
    EXPECT_TRUE(port->precti(2).empty());

    port->zavri();
    EXPECT_THROW(port->cekej_na_dalsi_data(0, 1ms), chyba_portu);
}

TEST(port_bez_protejsku, zmizela_linka_hlasi_chybu) {
    auto pty = std::make_unique<pseudoterminal>();
    std::map<int, std::string> porty{{9, pty->jmeno_podrizeneho()}};
    posix_seriovy_port port(porty);
    port.otevri("COM9", nastaveni_portu{});
    pty.reset();  // the far end vanishes, as an unplugged adapter would

    // Every use reports the loss; the port stays "open" until closed.
    const uint8_t b = 1;
    EXPECT_THROW(port.zapis(std::span(&b, 1)), chyba_portu);
    EXPECT_THROW(port.cekej_na_data(20), chyba_portu);
    EXPECT_THROW(port.cekej_na_dalsi_data(0, 20ms), chyba_portu);
    EXPECT_TRUE(port.pripojen());
    port.zavri();
}


// The port search: every number tried once, ascending; pseudo-terminals mapped in
// PORTY open, a device held by a port (of this very program) does not, nor does a
// name that leads nowhere or to a file that is no terminal. A probe leaves the
// device free for the next open.
TEST(volne_porty, jen_zarizeni_otevritelna_vyhradne) {
    pseudoterminal a, b, drzeny;
    std::map<int, std::string> porty;
    for (int n = 1; n <= NEJVYSSI_PORT; ++n) porty[n] = "/nonexistent/tty" + std::to_string(n);
    porty[4] = a.jmeno_podrizeneho();
    porty[200] = b.jmeno_podrizeneho();
    porty[12] = drzeny.jmeno_podrizeneho();
    porty[30] = "/dev/null";
    posix_tovarna_portu tovarna{porty};
    auto linka = tovarna.vytvor();
    linka->otevri("COM12", nastaveni_portu{});

    EXPECT_EQ(volne_porty(tovarna), (std::vector<std::string>{"COM4", "COM200"}));
    EXPECT_EQ(volne_porty(tovarna), (std::vector<std::string>{"COM4", "COM200"}));  // nothing left behind
    auto port = tovarna.vytvor();
    EXPECT_NO_THROW(port->otevri("COM4", nastaveni_portu{}));
    EXPECT_EQ(volne_porty(tovarna), (std::vector<std::string>{"COM200"}));
    linka->zavri();
    port->zavri();
    EXPECT_EQ(volne_porty(tovarna), (std::vector<std::string>{"COM4", "COM12", "COM200"}));
}

}  // namespace
}  // namespace stanice
