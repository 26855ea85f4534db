// The real file system: replaced whole or not at all.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/soubory.h"
#include "settings/aplikace_ini.h"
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

TEST_F(SouboryPosix, SlozkaJenProCteni) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder whatever its mode bits; the failed write itself is "
                        "covered with the in-memory file system";
    vytvor("aplikace.ini", "[COM_cislo]\nEUROMAP_COM=1\n");
    ASSERT_EQ(::chmod(adresar.c_str(), 0555), 0);

    TAplikace a;
    a.adresar = adresar;
    cteni_aplikace_z_ini(a, soubory);
    a.EUROMAP_COM = 7;
    EXPECT_FALSE(zapis_aplikace_do_ini(a, soubory, hlaseni));
    ASSERT_EQ(hlaseni.zaznamy.size(), 1u);
    EXPECT_EQ(hlaseni.zaznamy[0].text, "Unable to write to " + cesta("aplikace.ini"));
    EXPECT_EQ(obsah("aplikace.ini"), "[COM_cislo]\nEUROMAP_COM=1\n");
    EXPECT_FALSE(soubory.zapis_nahrazenim(cesta("novy.ini"), "x"));
    EXPECT_EQ(polozky(), std::vector<std::string>{"aplikace.ini"});
}

TEST_F(SouboryPosix, SlozkaNeniSouborem) {
    ASSERT_EQ(::mkdir(cesta("slozka.ini").c_str(), 0755), 0);
    EXPECT_FALSE(soubory.existuje(cesta("slozka.ini")));
    EXPECT_FALSE(soubory.zapis_nahrazenim(cesta("slozka.ini"), "x"));
    EXPECT_FALSE(soubory.smaz(cesta("slozka.ini")));
    EXPECT_FALSE(soubory.zapis_nahrazenim(cesta("chybi/x.ini"), "x"));
}

}  // namespace
}  // namespace stanice
