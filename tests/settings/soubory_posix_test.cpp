// The real file system: replaced whole or not at all.
#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/soubory.h"
#include "settings/aplikace_ini.h"
#include "settings/receptury.h"
#include "spolecne/nahradni.h"

namespace stanice {
namespace {

class SouboryPosix : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string vzor = std::string(tmp && *tmp ? tmp : "/tmp") + "/stanice-soubory-XXXXXX";
        ASSERT_NE(::mkdtemp(vzor.data()), nullptr);
        adresar = vzor;
    }
    void TearDown() override {
        ::chmod(adresar.c_str(), 0755);
        std::string prikaz = "rm -rf '" + adresar + "'";
        (void)!std::system(prikaz.c_str());
    }
    std::string cesta(const std::string& jmeno) const { return adresar + "/" + jmeno; }
    void vytvor(const std::string& jmeno, const std::string& obsah, mode_t prava = 0644) {
        std::ofstream(cesta(jmeno), std::ios::binary) << obsah;
        ::chmod(cesta(jmeno).c_str(), prava);
    }
    std::string obsah(const std::string& jmeno) {
        std::ifstream f(cesta(jmeno), std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::vector<std::string> polozky() { return soubory.seznam(adresar); }

    posix_soubory soubory;
    test::skriptovane_hlaseni hlaseni;
    std::string adresar;
};

TEST_F(SouboryPosix, NahrazeniCelehoSouboruZachovaPrava) {
    vytvor("a.ini", "stary", 0640);
    ASSERT_TRUE(soubory.zapis_nahrazenim(cesta("a.ini"), "novy\r\n\xE8"));
    EXPECT_EQ(obsah("a.ini"), "novy\r\n\xE8");
    struct stat st{};
    ASSERT_EQ(::stat(cesta("a.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(polozky(), std::vector<std::string>{"a.ini"}) << "no temporary file left behind";
    EXPECT_EQ(soubory.precti(cesta("a.ini")), "novy\r\n\xE8");
    EXPECT_FALSE(soubory.precti(cesta("chybi.ini")));
}

// A new settings file gets what the umask leaves (the units give 0027): others
// cannot read it, whatever mode a fixed default would have given.
TEST_F(SouboryPosix, NovySouborDbaUmasky) {
    struct pripad {
        mode_t maska, prava;
    };
    for (const pripad p : {pripad{0027, 0640}, pripad{0077, 0600}, pripad{0002, 0664}}) {
        const mode_t puvodni = ::umask(p.maska);
        const bool zapsano = soubory.zapis_nahrazenim(cesta("novy.ini"), "[S]\r\n");
        const bool bez_odkazu = soubory.zapis_nahrazenim_bez_odkazu(cesta("novy2.ini"), "[S]\r\n");
        ::umask(puvodni);
        ASSERT_TRUE(zapsano && bez_odkazu);
        for (const char* jmeno : {"novy.ini", "novy2.ini"}) {
            struct stat st{};
            ASSERT_EQ(::stat(cesta(jmeno).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, p.prava) << jmeno << " umask 0" << std::oct << p.maska;
            ::unlink(cesta(jmeno).c_str());
        }
    }
}

TEST_F(SouboryPosix, OdkazZustaneOdkazem) {
    vytvor("skutecny.ini", "stary");
    ASSERT_EQ(::symlink("skutecny.ini", cesta("odkaz.ini").c_str()), 0);
    ASSERT_TRUE(soubory.zapis_nahrazenim(cesta("odkaz.ini"), "novy"));
    struct stat st{};
    ASSERT_EQ(::lstat(cesta("odkaz.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(obsah("skutecny.ini"), "novy");
}

// The mode bits decide, so this holds for root as well.
TEST_F(SouboryPosix, SouborJenProCteniSeNeprepiseANesmaze) {
    vytvor("aplikace.ini", "[COM_cislo]\nEUROMAP_COM=1\n", 0444);
    EXPECT_FALSE(soubory.zapis_nahrazenim(cesta("aplikace.ini"), "x"));
    EXPECT_FALSE(soubory.smaz(cesta("aplikace.ini")));

    TAplikace a;
    a.adresar = adresar;
    cteni_aplikace_z_ini(a, soubory);
    a.EUROMAP_COM = 7;
    EXPECT_FALSE(zapis_aplikace_do_ini(a, soubory, hlaseni));
    ASSERT_EQ(hlaseni.zaznamy.size(), 1u);
    EXPECT_EQ(hlaseni.zaznamy[0].druh, "chyba");
    EXPECT_EQ(hlaseni.zaznamy[0].text, "Unable to write to " + cesta("aplikace.ini"));
    EXPECT_EQ(obsah("aplikace.ini"), "[COM_cislo]\nEUROMAP_COM=1\n");
    EXPECT_EQ(polozky(), std::vector<std::string>{"aplikace.ini"});
}

// What a write into a read-only folder leaves, as its owner sees it. Root writes
// into any folder whatever its mode bits: as root, the folder is given to the
// unprivileged user `nobody` and the writes run in a child dropped to that user.
struct zapis_do_slozky {
    bool aplikace_zapsana = true;
    bool novy_zapsan = true;
    char hlaseni[256] = {};  // the messages, one a line
};

zapis_do_slozky zapis_jako_vlastnik(const std::string& adresar, const std::function<zapis_do_slozky()>& zapis) {
    if (::geteuid() != 0) return zapis();
    const passwd* nikdo = ::getpwnam("nobody");
    if (!nikdo) throw std::runtime_error("no user nobody to drop to");
    for (const std::string& c : {adresar, adresar + "/aplikace.ini"})
        if (::chown(c.c_str(), nikdo->pw_uid, nikdo->pw_gid) != 0) throw std::runtime_error("chown " + c);
    int roura[2];
    if (::pipe(roura) != 0) throw std::runtime_error("pipe");
    const pid_t dite = ::fork();
    if (dite == 0) {
        ::close(roura[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(nikdo->pw_gid) != 0 || ::setuid(nikdo->pw_uid) != 0 ||
            ::geteuid() == 0)
            ::_exit(2);
        const zapis_do_slozky v = zapis();
        ::_exit(::write(roura[1], &v, sizeof v) == static_cast<ssize_t>(sizeof v) ? 0 : 3);
    }
    ::close(roura[1]);
    zapis_do_slozky v;
    const bool precteno = ::read(roura[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v);
    ::close(roura[0]);
    int stav = 0;
    ::waitpid(dite, &stav, 0);
    if (!precteno || !WIFEXITED(stav) || WEXITSTATUS(stav) != 0)
        throw std::runtime_error("the writer as nobody ended with " + std::to_string(stav));
    return v;
}

TEST_F(SouboryPosix, SlozkaJenProCteni) {
    vytvor("aplikace.ini", "[COM_cislo]\nEUROMAP_COM=1\n");
    ASSERT_EQ(::chmod(adresar.c_str(), 0555), 0);

    const zapis_do_slozky v = zapis_jako_vlastnik(adresar, [&] {
        zapis_do_slozky v;
        TAplikace a;
        a.adresar = adresar;
        cteni_aplikace_z_ini(a, soubory);
        a.EUROMAP_COM = 7;
        v.aplikace_zapsana = zapis_aplikace_do_ini(a, soubory, hlaseni);
        std::string texty;
        for (const auto& z : hlaseni.zaznamy) texty += z.text + "\n";
        texty.copy(v.hlaseni, sizeof v.hlaseni - 1);
        v.novy_zapsan = soubory.zapis_nahrazenim(cesta("novy.ini"), "x");
        return v;
    });
    EXPECT_FALSE(v.aplikace_zapsana);
    EXPECT_EQ(std::string(v.hlaseni), "Unable to write to " + cesta("aplikace.ini") + "\n");
    EXPECT_EQ(obsah("aplikace.ini"), "[COM_cislo]\nEUROMAP_COM=1\n");
    EXPECT_FALSE(v.novy_zapsan);
    EXPECT_EQ(polozky(), std::vector<std::string>{"aplikace.ini"});
}

TEST_F(SouboryPosix, SlozkaNeniSouborem) {
    ASSERT_EQ(::mkdir(cesta("slozka.ini").c_str(), 0755), 0);
    EXPECT_FALSE(soubory.existuje(cesta("slozka.ini")));
    EXPECT_FALSE(soubory.zapis_nahrazenim(cesta("slozka.ini"), "x"));
    EXPECT_FALSE(soubory.smaz(cesta("slozka.ini")));
    EXPECT_FALSE(soubory.zapis_nahrazenim(cesta("chybi/x.ini"), "x"));
}

// Links in folder regulatory lead nowhere: the file they point to, outside the
// folder, is never read, replaced or deleted, and the links stay as they were.
TEST_F(SouboryPosix, OdkazyVeSlozceRegulatoryNikamNevedou) {
    ASSERT_EQ(::mkdir(cesta("regulatory").c_str(), 0755), 0);
    const std::string venku = "[REGULATOR_1]\nSP_ruc=666\n";
    vytvor("venku.ini", venku);
    vytvor("regulatory/regulatory.ini", "[REGULATOR_1]\nSP_ruc=200\n");
    ASSERT_EQ(::symlink("../venku.ini", cesta("regulatory/relativni.ini").c_str()), 0);
    ASSERT_EQ(::symlink(cesta("venku.ini").c_str(), cesta("regulatory/ABSOLUTNI.INI").c_str()), 0);
    ASSERT_EQ(::symlink(cesta("nikde.ini").c_str(), cesta("regulatory/visici.ini").c_str()), 0);

    model m;
    m.aplikace.adresar = adresar;
    m.aplikace.DALKOVE = true;
    m.zona(1).SP_ruc = 150;
    for (const std::string text : {"relativni", "absolutni", "visici"}) {
        const std::string jmeno = text + ".INI";
        hlaseni.zaznamy.clear();
        hlaseni.odpovedi = {true, true, true};
        EXPECT_FALSE(uloz_program(m, soubory, hlaseni, text)) << text;
        EXPECT_FALSE(nacti_program(m, soubory, hlaseni, jmeno)) << text;
        EXPECT_FALSE(nacti_program_tlacitkem(m, soubory, hlaseni, text)) << text;
        EXPECT_FALSE(smaz_program(adresar, soubory, hlaseni, jmeno)) << text;
        m.aplikace.aktualni_program = jmeno;
        EXPECT_FALSE(uloz_pid_zony(m, soubory, hlaseni, 1)) << text;
        EXPECT_FALSE(uloz_zonu_pri_zavreni(m, soubory, hlaseni, 1)) << text;
        EXPECT_EQ(hlaseni.zaznamy.size(), 6u) << text;
        EXPECT_EQ(m.zona(1).SP_ruc, 150) << text;
    }
    EXPECT_EQ(obsah("venku.ini"), venku);
    EXPECT_FALSE(soubory.existuje(cesta("nikde.ini")));
    for (const char* odkaz : {"regulatory/relativni.ini", "regulatory/ABSOLUTNI.INI", "regulatory/visici.ini"})
        EXPECT_EQ(soubory.druh(cesta(odkaz)), druh_polozky::odkaz) << odkaz;
    EXPECT_EQ(soubory.seznam(cesta("regulatory")).size(), 4u) << "no file added beside them";
    EXPECT_EQ(soubory.seznam(adresar).size(), 2u);

    // Below the recipe functions too, a link is never written through.
    EXPECT_FALSE(soubory.zapis_nahrazenim_bez_odkazu(cesta("regulatory/relativni.ini"), "x"));
    EXPECT_EQ(obsah("venku.ini"), venku);
    EXPECT_TRUE(soubory.zapis_nahrazenim_bez_odkazu(cesta("regulatory/nova.ini"), "x"));
    EXPECT_EQ(soubory.druh(cesta("regulatory/nova.ini")), druh_polozky::soubor);
}

}  // namespace
}  // namespace stanice
