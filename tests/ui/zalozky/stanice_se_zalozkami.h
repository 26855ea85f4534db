#pragma once
// What every notebook test starts from: a started station on memory files, its
// real keyboard, a notebook of all pages, and the messages it showed.
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QtTest>
#include <functional>
#include <memory>
#include <string>

#include "klavesy.h"
#include "spolecne/nahradni.h"
#include "ui/hlavni_okno/dialogy.h"
#include "ui/hlavni_okno/hlavni_okno.h"
#include "ui/prvky/klavesnice.h"
#include "ui/zalozky/zalozky.h"

namespace stanice::test {

// The memory files, with a look at the notebook at the moment a file is replaced.
class sledovane_soubory final : public souborovy_system {
public:
    std::string pracovni_adresar() override { return s.pracovni_adresar(); }
    bool existuje(const std::string& c) override { return s.existuje(c); }
    std::optional<std::string> precti(const std::string& c) override { return s.precti(c); }
    bool zapis_nahrazenim(const std::string& c, const std::string& obsah) override {
        if (pri_zapisu) pri_zapisu(c);
        return s.zapis_nahrazenim(c, obsah);
    }
    bool smaz(const std::string& c) override { return s.smaz(c); }
    std::vector<std::string> seznam(const std::string& slozka) override { return s.seznam(slozka); }

    pametove_soubory s;
    std::function<void(const std::string&)> pri_zapisu;
};

struct stanice_se_zalozkami {
    testovaci_hodiny cas;
    skriptovane_hlaseni hlaseni;
    sledovane_soubory soubory;
    std::unique_ptr<TForm1> okno;
    std::unique_ptr<TKlavesnice> klavesnice;
    QPointer<TPagesDlg> d;

    static QString Q(const std::string& s) { return QString::fromStdString(s); }

    // Starts the station on these aplikace.ini and regulatory.ini with `porty` and
    // opens the notebook; false when the station did not start.
    bool spust(tovarna_portu& porty, const std::string& aplikace, const std::string& regulatory,
               TForm1::predani_portu predej = {}) {
        hlaseni.zaznamy.clear();
        hlaseni.odpovedi.clear();
        soubory.pri_zapisu = nullptr;
        soubory.s.soubory.clear();
        soubory.s.jen_pro_cteni.clear();
        soubory.s.soubory["/stanice/aplikace.ini"] = aplikace;
        soubory.s.soubory["/stanice/regulatory/regulatory.ini"] = regulatory;
        okno = std::make_unique<TForm1>(cas, hlaseni, soubory, porty, predej);
        okno->Timer1().stop();  // the cycle would change the zones under the test
        klavesnice = std::make_unique<TKlavesnice>(hlaseni, okno.get());
        okno->klavesnice = klavesnice.get();
        if (!okno->spusteno()) return false;
        hlaseni.zaznamy.clear();
        d = otevri_zalozky(*okno, VSECHNY_ZALOZKY);
        return true;
    }
    void konec() {
        klavesnice.reset();
        okno.reset();
    }

    model& m() { return okno->r().m; }
    TAplikace& a() { return m().aplikace; }
    template <class T = QWidget>
    T* prvek(const char* jmeno) {
        T* w = d->findChild<T*>(QString::fromLatin1(jmeno));
        if (!w) qWarning("missing control %s", jmeno);
        return w;
    }
    void klik(const char* jmeno) { QTest::mouseClick(prvek(jmeno), Qt::LeftButton); }
    // Touches the field and types `klavesy` on the keyboard it opens.
    void zadej(QWidget* pole, const QString& klavesy) { napis(okno.get(), *klavesnice, pole, klavesy); }
    void zadej(const char* jmeno, const QString& klavesy) { zadej(prvek(jmeno), klavesy); }
    // The messages shown, as "druh: text".
    QStringList zpravy() {
        QStringList v;
        for (const auto& z : hlaseni.zaznamy) v << Q(z.druh + ": " + z.text);
        return v;
    }
    QStringList seznam(const char* jmeno) {
        QStringList v;
        auto* l = prvek<QListWidget>(jmeno);
        for (int i = 0; i < l->count(); ++i) v << l->item(i)->text();
        return v;
    }
};

}  // namespace stanice::test
