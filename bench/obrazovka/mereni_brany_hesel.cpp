// How the station's one-second cycle fares while the password gate compares a
// wrong password with five hashed entries (the slowest case: every entry is
// tried). The real main window, keyboard and gate run in a scratch working
// directory; the program prints the longest gap between two cycle passes and
// between two ticks of a 10 ms probe on the main thread during the comparison.
//
//   mereni_brany_hesel [--opakovani N]
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

#include "porty.h"
#include "platform/hodiny.h"
#include "platform/soubory.h"
#include "settings/hesla.h"
#include "ui/dialog_zony/dialog_hesla.h"
#include "ui/hlavni_okno/dialogy.h"
#include "ui/hlavni_okno/hlavni_okno.h"
#include "ui/prvky/klavesnice.h"
#include "ui/zalozky/zalozky.h"

namespace {

using hodiny_mereni = std::chrono::steady_clock;

double ms(hodiny_mereni::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// No boxes in a measurement: messages go to the terminal.
class hlaseni_na_terminal final : public stanice::hlaseni_operatorovi {
public:
    void chyba(const std::string& t) override { std::fprintf(stderr, "CHYBA: %s\n", t.c_str()); }
    void zprava(const std::string& t) override { std::fprintf(stderr, "Zprava: %s\n", t.c_str()); }
    bool otazka(const std::string& t) override {
        std::fprintf(stderr, "Otazka: %s\n", t.c_str());
        return true;
    }
};

// Longest distance between consecutive time stamps that lie in [od, do_], the
// stamps just before od and just after do_ included.
double nejdelsi_mezera(const std::vector<hodiny_mereni::time_point>& t, hodiny_mereni::time_point od,
                       hodiny_mereni::time_point do_) {
    double nejvic = 0;
    for (std::size_t i = 1; i < t.size(); ++i)
        if (t[i] >= od && t[i - 1] <= do_) nejvic = std::max(nejvic, ms(t[i] - t[i - 1]));
    return nejvic;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication aplikace(argc, argv);
    int opakovani = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--opakovani")) opakovani = std::atoi(argv[i + 1]);

    QTemporaryDir prac;
    QDir(prac.path()).mkpath(QStringLiteral("regulatory"));
    {
        std::ofstream(prac.filePath(QStringLiteral("regulatory/regulatory.ini")).toStdString()) << "[REGULATOR_1]\nREZIM=0\n";
        std::ofstream a(prac.filePath(QStringLiteral("aplikace.ini")).toStdString());
        a << "[COM_cislo]\nEUROMAP_COM=0\nREGULATORY_COM=0\n[ROZVADEC]\nmereni_chladice=0\n[PASS]\n";
        for (int n : stanice::PORADI_HESEL) a << n << "=" << *stanice::ulozena_podoba_hesla("heslo" + std::to_string(n)) << "\n";
    }
    QDir::setCurrent(prac.path());

    stanice::systemove_hodiny cas;
    stanice::posix_soubory soubory;
    hlaseni_na_terminal hlaseni;
    stanice::odmitajici_tovarna porty;
    stanice::TForm1 okno(cas, hlaseni, soubory, porty);
    stanice::TKlavesnice klavesnice(hlaseni, &okno);
    okno.klavesnice = &klavesnice;
    stanice::pripoj_dialogy(okno);

    std::vector<hodiny_mereni::time_point> cyklus;
    std::vector<hodiny_mereni::time_point> sonda;
    QObject::connect(&okno.Timer1(), &QTimer::timeout, [&] { cyklus.push_back(hodiny_mereni::now()); });
    QTimer sonda_casovac;
    sonda_casovac.setTimerType(Qt::PreciseTimer);
    QObject::connect(&sonda_casovac, &QTimer::timeout, [&] { sonda.push_back(hodiny_mereni::now()); });
    sonda_casovac.start(10);

    auto* servis = okno.findChild<QPushButton*>(QStringLiteral("Button4"));
    std::printf("wrong password against 5 hashed entries, %d runs\n", opakovani);
    std::printf("%-4s %14s %22s %22s\n", "run", "check [ms]", "longest cycle gap [ms]", "longest probe gap [ms]");
    int beh = 0;
    hodiny_mereni::time_point zacatek, konec;
    const auto start = hodiny_mereni::now();
    std::function<void()> dalsi = [&] {
        if (beh == 0) {
            // For comparison: the same gaps with no check running.
            const auto ted = hodiny_mereni::now();
            std::printf("%-4s %14s %22.1f %22.1f\n", "idle", "-", nejdelsi_mezera(cyklus, start, ted),
                        nejdelsi_mezera(sonda, start, ted));
        }
        if (beh == opakovani) {
            aplikace.quit();
            return;
        }
        ++beh;
        QTimer::singleShot(0, servis, [&] {
            auto* d = servis->findChild<stanice::TPasswordDlg*>();
            QTimer::singleShot(0, &klavesnice, [&] {
                for (const char* k : {"Button1", "Button2", "Button3", "Button4", "BitBtn2"}) klavesnice.klavesa(k)->click();
            });
            QMouseEvent dotyk(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(d->Password(), &dotyk);
            zacatek = hodiny_mereni::now();
            d->OKBtn()->click();
        });
        servis->click();  // returns when the gate has closed
        konec = hodiny_mereni::now();
        std::printf("%-4d %14.0f %22.1f %22.1f\n", beh, ms(konec - zacatek), nejdelsi_mezera(cyklus, zacatek, konec),
                    nejdelsi_mezera(sonda, zacatek, konec));
        // Let the cycle run between two checks.
        QTimer::singleShot(2500, dalsi);
    };
    okno.show();
    QTimer::singleShot(8000, dalsi);
    aplikace.exec();
    const bool otevreno = okno.PagesDlg != nullptr;
    std::printf("notebook opened by the wrong password: %s\n", otevreno ? "YES" : "no");
    okno.close();
    return otevreno ? 1 : 0;
}
