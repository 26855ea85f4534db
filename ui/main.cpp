// The operator station's program: the main window (whose creation runs the
// station's start-up), the on-screen keyboard, then the event loop. SIGTERM,
// SIGINT and SIGHUP end it as closing the main window does, with exit status 0.
#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "platform/hodiny.h"
#include "platform/seriovy_port_posix.h"
#include "platform/soubory.h"
#include "platform/verze.h"
#include "ui/hlavni_okno/dialogy.h"
#include "ui/hlavni_okno/hlavni_okno.h"
#include "ui/hlavni_okno/ukonceni_signalem.h"
#include "ui/prvky/hlaseni_okna.h"
#include "ui/prvky/klavesnice.h"

int main(int argc, char** argv) {
    // Answered before Qt starts, so that it works without a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("operatorska_stanice %s\n", stanice::VERZE_STANICE);
        return 0;
    }
    QApplication aplikace(argc, argv);
    // Numbers in the settings files and on the screen use the system's decimal
    // separator: the process takes the user's locale for numbers and dates.
    std::setlocale(LC_ALL, "");
    QLocale::setDefault(QLocale::system());

    // From the start: a signal during start-up ends the program once it is done.
    stanice::TForm1* okno = nullptr;
    stanice::ukonceni_signalem signaly([&okno] {
        if (okno) okno->close();
        QCoreApplication::quit();
    });

    stanice::systemove_hodiny cas;
    stanice::posix_soubory soubory;
    stanice::hlaseni_okny hlaseni;

    // The ports find their devices in section PORTY, read from aplikace.ini during
    // the start-up that the window's creation runs.
    stanice::posix_tovarna_portu porty;
    stanice::TForm1 Form1(cas, hlaseni, soubory, porty,
                          [&porty](const std::map<int, std::string>& mapa) { porty.pouzij_porty(mapa); });
    stanice::TKlavesnice Klavesnice(hlaseni, &Form1);
    Form1.klavesnice = &Klavesnice;
    stanice::pripoj_dialogy(Form1);
    okno = &Form1;

    if (!Form1.spusteno() || signaly.konci()) {
        // Start-up has told the operator which file is missing, or a signal came
        // during it; the program ends as soon as the loop runs.
        QTimer::singleShot(0, &aplikace, &QCoreApplication::quit);
        return aplikace.exec();
    }
    Form1.r().spust_historii();
    Form1.showMaximized();
    const int vysledek = aplikace.exec();
    Form1.close();
    return vysledek;
}
