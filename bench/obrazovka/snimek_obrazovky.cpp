// Draws the main screen at the panel's design size into a PNG, with a
// demonstration plant run through the station's real cycle: zones in manual mode
// near their set points, two zones off, one out of its band, one with an
// interrupted thermocouple (which also fills the status line), one on substitute
// power after its thermocouple failed.
//
//   snimek_obrazovky [--okno] [--klavesnice | --zalozky] [--adresar DIR [--sekund N] [--historie Z1,Z2]] soubor.png
//
// Without --okno the window is rendered off screen; with it, the window is shown
// on the display (for example Xvfb) and the screen is photographed. --klavesnice
// draws the on-screen keyboard instead, as it comes up for a text entry;
// --zalozky the six pages of the service notebook at full password level, one
// picture per page named after soubor.png with the page's caption appended
// (soubor_RS232.png, ...), zone 1 with a drying start-up and a heater-test result.
//
// With --adresar the station starts in that working directory exactly as the
// program does (its files, its serial ports: the simulated plant), every zone is
// put in manual mode as the operator would in the zone dialog, and the real
// one-second timer runs for N seconds (default 30) before the picture is taken.
// With --historie the station keeps its history there and the picture is of the
// history window, showing the given zones over the last 10 minutes.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWindow>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <clocale>
#include <cstdio>
#include <map>
#include <optional>

#include "porty.h"
#include "app/zobrazeni.h"
#include "platform/hodiny.h"
#include "platform/seriovy_port_posix.h"
#include "platform/soubory.h"
#include "regulation/kontrola_cidla.h"
#include "regulation/test_telesa.h"
#include "ui/historie/okno_historie.h"
#include "ui/hlavni_okno/dialogy.h"
#include "ui/hlavni_okno/hlavni_okno.h"
#include "ui/prvky/klavesnice.h"
#include "ui/zalozky/zalozky.h"

namespace {

using namespace stanice;

// Seconds that pass at once; the date shown is the real one.
class demo_hodiny final : public hodiny {
public:
    uint32_t tick_ms() override { return tick_; }
    void spi(uint32_t ms) override { tick_ += ms; }
    std::string datum_a_cas() override { return systemove_.datum_a_cas(); }
    void posun(uint32_t ms) { tick_ += ms; }

private:
    uint32_t tick_ = 100000;
    systemove_hodiny systemove_;
};

class tiche_hlaseni final : public hlaseni_operatorovi {
public:
    void chyba(const std::string& text) override { std::fprintf(stderr, "CHYBA!!! %s\n", text.c_str()); }
    void zprava(const std::string& text) override { std::fprintf(stderr, "Zpráva: %s\n", text.c_str()); }
    bool otazka(const std::string& text) override {
        std::fprintf(stderr, "Zpráva? %s -> Ne\n", text.c_str());
        return false;
    }
};

// The two settings files exist, so the start-up runs as on a configured panel;
// the zones get their parameters below.
class demo_soubory final : public souborovy_system {
public:
    std::string pracovni_adresar() override { return "/stanice"; }
    bool existuje(const std::string& cesta) override { return soubory_.count(cesta) > 0; }
    std::optional<std::string> precti(const std::string& cesta) override {
        auto it = soubory_.find(cesta);
        if (it == soubory_.end()) return std::nullopt;
        return it->second;
    }
    bool zapis_nahrazenim(const std::string&, const std::string&) override { return false; }
    bool smaz(const std::string&) override { return false; }
    std::vector<std::string> seznam(const std::string& slozka) override {
        if (slozka == "/stanice/regulatory") return {"regulatory.ini", "FORMA1.INI", "KRYT_ZADNI_LEVY.INI"};
        return {};
    }

private:
    std::map<std::string, std::string> soubory_{{"/stanice/regulatory/regulatory.ini", "[REGULATOR_1]\n"},
                                                {"/stanice/aplikace.ini", "[COM_cislo]\nEUROMAP_COM=0\nREGULATORY_COM=0\n[ROZVADEC]\n"
                                                                         "[FORMY]\n1=FORMA1\n2=KRYT_ZADNI_LEVY\n"
                                                                         "3=VIKO NADOBY 5 L\n"}};
};

void pripojeni_zony(regulatory& z, double zadana, double skutecna, int32_t rezim) {
    z.SP_ruc = zadana;
    z.ZESILENI = 1.0;
    z.OFFSET = 0.0;
    z.AL_dif_plus = 10;
    z.AL_dif_minus = 10;
    z.Havarijni_eplota = 450;
    z.Bezpecnostni_cas_ALL = 5;
    z.Max_P_rampa = 100;
    z.Max_P_provoz = 100;
    z.P_zap = true;
    z.I_zap = true;
    z.P_Gain = 5;
    z.I_Time = 120;
    z.PID_max_hodnota = 100;
    z.T_surova = skutecna;
    z.REZIM = rezim;
}

// The window on the screen, or rendered off screen.
QPixmap snimek_okna(TForm1& okno, bool na_obrazovce) {
    if (!na_obrazovce) {
        okno.resize(NAVRH_SIRKA, NAVRH_VYSKA);
        return okno.grab();
    }
    QScreen* obrazovka = QGuiApplication::primaryScreen();
    okno.setGeometry(obrazovka->geometry());
    okno.show();
    // Until the window is on the screen and has painted, then a little more.
    // (No quit of the loop here: that would close the window first.)
    QElapsedTimer cekani;
    cekani.start();
    while (!(okno.windowHandle() && okno.windowHandle()->isExposed()) && cekani.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    cekani.restart();
    while (cekani.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return obrazovka->grabWindow(0);
}

bool uloz(const QPixmap& snimek, const QString& soubor) {
    if (!snimek.save(soubor)) {
        std::fprintf(stderr, "snimek nelze uložit: %s\n", soubor.toLocal8Bit().constData());
        return false;
    }
    std::printf("%s %dx%d\n", soubor.toLocal8Bit().constData(), snimek.width(), snimek.height());
    return true;
}

// Each page of a notebook opened at the highest level, in front in turn.
int snimky_zalozek(TForm1& okno, hlaseni_operatorovi& hlaseni, bool na_obrazovce, const QString& soubor) {
    model& m = okno.r().m;
    regulatory& z1 = m.zona(1);
    z1.SP_sus = 100;
    z1.T_prah_dif = 10;
    z1.Rampa = 2;
    z1.TIME_VYDRZE = 5;
    z1.Max_P_rampa = 30;
    z1.Max_P_provoz = 80;
    z1.OSC_dif_plus = 3;
    z1.OSC_dif_minus = 2.5;
    z1.D_Time = 0;
    z1.Vykon_telesa = 450;
    z1.T_smycka = 240;
    z1.NAHRADNI_VYKON = true;
    m.aplikace.kalibrace_U[1].Konst = 0.1;
    m.aplikace.kalibrace_U[1].Multiplikace = 1.02;
    TKlavesnice klavesnice(hlaseni, &okno);
    okno.klavesnice = &klavesnice;
    if (na_obrazovce) {
        okno.setGeometry(QGuiApplication::primaryScreen()->geometry());
        okno.show();
    }
    TPagesDlg* zalozky = otevri_zalozky(okno, VSECHNY_ZALOZKY);
    m.aplikace.vysledky_testu_teles(radek_vysledku_testu(1, TEST_OK));
    m.aplikace.vysledky_testu_teles(radek_vysledku_testu(2, TEST_POD_LIMIT));
    const QString zaklad = soubor.endsWith(QLatin1String(".png")) ? soubor.chopped(4) : soubor;
    bool ok = true;
    for (int i = 0; i < POCET_ZALOZEK; ++i) {
        zalozky->PageControl1()->setCurrentIndex(i);
        QElapsedTimer cekani;
        cekani.start();
        while (cekani.elapsed() < (na_obrazovce ? 400 : 0)) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const QPixmap snimek = na_obrazovce ? QGuiApplication::primaryScreen()->grabWindow(0) : zalozky->grab();
        const QString jmeno = zaklad + QLatin1Char('_') + zalozky->PageControl1()->tabText(i) + QStringLiteral(".png");
        ok = uloz(snimek, jmeno) && ok;
    }
    delete zalozky;
    return ok ? 0 : 1;
}

// The station in `adresar` against whatever its ports lead to.
int se_zavodem(const QString& adresar, int sekund, bool na_obrazovce, const QString& soubor, const QString& historie) {
    if (!QDir::setCurrent(adresar)) {
        std::fprintf(stderr, "adresar nelze otevrit: %s\n", adresar.toLocal8Bit().constData());
        return 2;
    }
    systemove_hodiny cas;
    posix_soubory soubory;
    tiche_hlaseni hlaseni;
    posix_tovarna_portu porty;
    TForm1 okno(cas, hlaseni, soubory, porty,
                [&porty](const std::map<int, std::string>& mapa) { porty.pouzij_porty(mapa); });
    if (!okno.spusteno()) return 2;
    if (!historie.isEmpty()) okno.r().spust_historii();
    for (regulatory& zona : okno.r().m.zony) zona.REZIM = RUCNE;
    if (na_obrazovce) {
        okno.setGeometry(QGuiApplication::primaryScreen()->geometry());
        okno.show();
    }
    QElapsedTimer beh;
    beh.start();
    while (beh.elapsed() < sekund * 1000LL) QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    if (!historie.isEmpty()) {
        // What the cycle queued since the last batch, so that the plot reaches now.
        okno.r().hist()->zapisovac().zastav();
        okno.r().hist()->zapisovac().spust();
        okno.otevri_historii();
        auto* h = static_cast<TOknoHistorie*>(okno.okno_historie());
        h->zvol_rozsah(600);
        for (const QString& z : historie.split(QLatin1Char(','))) h->tlacitko_zony(z.toInt())->setChecked(true);
        if (!na_obrazovce) h->resize(NAVRH_SIRKA, NAVRH_VYSKA);
        QElapsedTimer cekani;
        cekani.start();
        while (cekani.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const bool ok = uloz(na_obrazovce ? QGuiApplication::primaryScreen()->grabWindow(0) : h->grab(), soubor);
        h->close();
        okno.close();
        return ok ? 0 : 1;
    }
    const bool ok = uloz(snimek_okna(okno, na_obrazovce), soubor);
    okno.close();
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication aplikace(argc, argv);
    std::setlocale(LC_ALL, "");
    bool na_obrazovce = false;
    bool klavesnice = false;
    bool zalozky = false;
    QString adresar;
    QString historie;
    int sekund = 30;
    QString soubor = QStringLiteral("hlavni_obrazovka.png");
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--okno"))
            na_obrazovce = true;
        else if (a == QLatin1String("--klavesnice"))
            klavesnice = true;
        else if (a == QLatin1String("--zalozky"))
            zalozky = true;
        else if (a == QLatin1String("--adresar") && i + 1 < argc)
            adresar = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--historie") && i + 1 < argc)
            historie = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--sekund") && i + 1 < argc)
            sekund = QString::fromLocal8Bit(argv[++i]).toInt();
        else
            soubor = a;
    }

    if (!adresar.isEmpty()) return se_zavodem(adresar, sekund, na_obrazovce, soubor, historie);

    demo_hodiny cas;
    tiche_hlaseni hlaseni;
    demo_soubory soubory;
    odmitajici_tovarna porty;
    TForm1 okno(cas, hlaseni, soubory, porty);
    okno.Timer1().stop();

    model& m = okno.r().m;
    TAplikace& a = m.aplikace;
    a.interval_kontroly_teles = 10;
    a.preskocit_suseni = true;
    a.mereni_chladice = true;
    a.PRIRADENI_T_chladic = 1;
    a.vstupy[1] = true;
    a.vstupy[4] = true;  // the main card's lamps: two inputs on, contactor and fan on
    a.STYKACU = true;
    a.Ventilator = true;
    a.T_chladic = 41.5;
    a.T_rozvadec = 32;
    okno.nastav_teploty_viditelne(true);
    for (int z = 1; z <= POCET_ZON; ++z) {
        const double zadana = 180 + (z * 37) % 90;
        const double odchylka = ((z * 13) % 7) - 3;
        pripojeni_zony(m.zona(z), zadana, zadana + odchylka + 0.4, RUCNE);
    }
    pripojeni_zony(m.zona(13), 200, 24.6, VYPNUTO);
    pripojeni_zony(m.zona(44), 200, 23.9, VYPNUTO);
    pripojeni_zony(m.zona(30), 220, 151.2, RUCNE);  // below its band
    pripojeni_zony(m.zona(21), 240, 1600, RUCNE);    // thermocouple interrupted
    pripojeni_zony(m.zona(35), 230, 1600, RUCNE);    // interrupted after a stable run: substitute power
    m.zona(35).NAHRADNI_VYKON = true;
    m.zona(35).nahradni_vykon_bezi = true;
    m.zona(35).nahradni_P = 37;

    for (int s = 0; s < 5; ++s) {
        cas.posun(PERIODA_CYKLU_MS);
        oznac_karty_ctene(m, cas.tick_ms());
        okno.tik();
    }

    if (zalozky) return snimky_zalozek(okno, hlaseni, na_obrazovce, soubor);
    if (klavesnice) {
        TKlavesnice k(hlaseni, &okno);
        k.adjustSize();
        return uloz(k.grab(), soubor) ? 0 : 1;
    }
    return uloz(snimek_okna(okno, na_obrazovce), soubor) ? 0 : 1;
}
