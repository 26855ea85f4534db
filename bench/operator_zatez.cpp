// The operator program as the idle-cost benchmark runs it: the same main window,
// keyboard and event loop, in the working directory given, against whatever its
// ports lead to; once started, every zone is switched to manual, as the operator
// would do in the zone dialog, so that all 56 displays heat and change. Ends on
// SIGTERM, SIGINT or SIGHUP through the window's shutdown.
//
//   bench_operator_zatez DIR        (QT_QPA_PLATFORM=offscreen without a display)
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <clocale>
#include <fcntl.h>
#include <unistd.h>

#include "app/obsluha.h"
#include "platform/hodiny.h"
#include "platform/seriovy_port_posix.h"
#include "platform/soubory.h"
#include "ui/hlavni_okno/hlavni_okno.h"
#include "ui/prvky/hlaseni_okna.h"
#include "ui/prvky/klavesnice.h"

namespace {

int roura[2] = {-1, -1};

void pri_signalu(int) {
    const char c = 1;
    (void)!::write(roura[1], &c, 1);
}

// Messages would wait for a touch that never comes: they go to standard error.
class hlaseni_na_vystup final : public stanice::hlaseni_operatorovi {
public:
    void chyba(const std::string& t) override { std::fprintf(stderr, "CHYBA!!! %s\n", t.c_str()); }
    void zprava(const std::string& t) override { std::fprintf(stderr, "Zpráva: %s\n", t.c_str()); }
    bool otazka(const std::string& t) override {
        std::fprintf(stderr, "Zpráva? %s -> Ne\n", t.c_str());
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication aplikace(argc, argv);
    std::setlocale(LC_ALL, "");
    QLocale::setDefault(QLocale::system());
    if (argc != 2 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: bench_operator_zatez DIR\n");
        return 2;
    }
    if (::pipe2(roura, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) std::signal(s, pri_signalu);
    QSocketNotifier signal(roura[0], QSocketNotifier::Read);
    QObject::connect(&signal, &QSocketNotifier::activated, &aplikace, &QCoreApplication::quit);

    stanice::systemove_hodiny cas;
    stanice::posix_soubory soubory;
    hlaseni_na_vystup hlaseni;
    stanice::posix_tovarna_portu porty;
    stanice::TForm1 Form1(cas, hlaseni, soubory, porty,
                          [&porty](const std::map<int, std::string>& mapa) { porty.pouzij_porty(mapa); });
    stanice::TKlavesnice Klavesnice(hlaseni, &Form1);
    Form1.klavesnice = &Klavesnice;
    if (!Form1.spusteno()) return 1;
    stanice::zapnout_vsechny(Form1.r().m);
    Form1.showMaximized();
    const int vysledek = aplikace.exec();
    Form1.close();
    return vysledek;
}
