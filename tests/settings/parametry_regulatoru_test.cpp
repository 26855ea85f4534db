/*
 * Tests how the settings of the 56 zones travel between the model and INI files in the regulatory
 * folder. The main path is cteni_regulatoru_z_ini into model::zona() and zapis_regulatoru_do_ini
 * back out, with uloz_pid_zony and uloz_zonu_pri_zavreni as partial saves of one zone into
 * aktualni_program. Around that path the tests pin down defaults, limits, refused files and names,
 * and which values must not be saved or copied. Files live in memory and messages are recorded, so
 * each test can check the return value, the message and the bytes left in the file together.
 */
#include "settings/parametry_regulatoru.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <limits>
#include <sstream>

#include "platform/ini_soubor.h"
#include "spolecne/nahradni.h"

namespace stanice {
namespace {

using test::pametove_soubory;
using test::skriptovane_hlaseni;


// GoogleTest builds a new fixture for each test, so files, messages and zones start fresh.
// soubor() and precti() work in test::SLOZKA_REGULATORU, which has to agree with the adresar set
// in the constructor, as the code under test builds its own path from that. precti() throws
// std::out_of_range when the file was not written, which fails the test.
class ParametryRegulatoru : public ::testing::Test {
protected:
    ParametryRegulatoru() { m.aplikace.adresar = "/stanice"; }
    void soubor(const std::string& jmeno, const std::string& text) { soubory.soubory[test::SLOZKA_REGULATORU + jmeno] = text; }
    ini_soubor precti(const std::string& jmeno) { return ini_soubor(soubory.soubory.at(test::SLOZKA_REGULATORU + jmeno)); }

    pametove_soubory soubory;
    skriptovane_hlaseni hlaseni;
    model m;
};

TEST_F(ParametryRegulatoru, ChybejiciKliceDavajiVychoziHodnoty) {
    soubor("regulatory.ini",
           "[REGULATOR_7]\nSP_ruc=230,5\nREZIM=3\nMax_P_provoz=80\nD_zap=1\n"
           "[REGULATOR_8]\nProudova_reference=12\nZESILENI=0.98\nHavarijni_eplota=350\n"
           "[REGULATOR_9]\nProudova_reference=12.5\nREZIM=2\n");
    // I_suma is set before the read and has to be 42 after it: loading a file replaces settings,
    // not the running state of the controller.
    m.zona(7).I_suma = 42;  // controller state is not the reader's
    ASSERT_TRUE(cteni_regulatoru_z_ini(m, soubory, "regulatory.ini"));
    EXPECT_EQ(m.aplikace.aktualni_program, "regulatory.ini");

    const regulatory& z7 = m.zona(7);
    EXPECT_EQ(z7.ZESILENI, 1);
    EXPECT_EQ(z7.Havarijni_eplota, 300);
    // The manual set point was written with a comma as 230,5, and it also seeds both automatic set
    // points, for which the file has no keys.
    EXPECT_EQ(z7.SP_ruc, 230.5);
    EXPECT_EQ(z7.SP_automat, 230.5);
    EXPECT_EQ(z7.SP_automat_standby, 230.5);
    EXPECT_EQ(z7.Max_P_provoz, 80);
    // Mode 3 is AUTOMATICKY and also raises automat_pozadovan. Zone 9 below loads mode 2 and must
    // leave that flag down.
    EXPECT_EQ(z7.REZIM, AUTOMATICKY);
    EXPECT_TRUE(z7.automat_pozadovan);
    EXPECT_EQ(z7.PID_max_hodnota, 10000);
    // Zone 7 has no such key and gets 30. Zone 8 gives 12, which is taken; zone 9 gives 12.5,
    // which an integer field refuses whole instead of cutting it to 12, so it gets 30 too.
    EXPECT_EQ(z7.Proudova_reference, 30);
    EXPECT_TRUE(z7.P_zap);
    EXPECT_TRUE(z7.I_zap);
    EXPECT_TRUE(z7.D_zap);
    EXPECT_TRUE(z7.AUTOLADENI);
    EXPECT_EQ(z7.I_suma, 42);

    EXPECT_EQ(m.zona(8).ZESILENI, 0.98);
    EXPECT_EQ(m.zona(8).Havarijni_eplota, 350);
    EXPECT_EQ(m.zona(8).Proudova_reference, 12);
    EXPECT_EQ(m.zona(9).Proudova_reference, 30) << "a fractional part is not an integer";
    EXPECT_FALSE(m.zona(9).automat_pozadovan);

    // A zone without a section gets the same defaults as one with an incomplete section. D_zap is
    // off here, so zone 7 had it on because of its key.
    const regulatory& z56 = m.zona(56);  // no section at all
    EXPECT_EQ(z56.ZESILENI, 1);
    EXPECT_EQ(z56.Havarijni_eplota, 300);
    EXPECT_FALSE(z56.D_zap);
    EXPECT_EQ(z56.REZIM, VYPNUTO);
}

TEST_F(ParametryRegulatoru, JmenaVeSlozceBezOhleduNaVelikost) {
    soubor("Regulatory.INI", "[REGULATOR_1]\nSP_ruc=111\n");
    EXPECT_TRUE(program_existuje(soubory, "/stanice", "regulatory.ini"));
    // The search ignores case but returns the name as it is spelled in the folder. The extension
    // counts: "regulatory" alone matches nothing.
    EXPECT_EQ(najdi_program(soubory, "/stanice", "REGULATORY.ini"), "Regulatory.INI");
    EXPECT_FALSE(program_existuje(soubory, "/stanice", "regulatory"));
    ASSERT_TRUE(cteni_regulatoru_z_ini(m, soubory, "regulatory.ini"));
    EXPECT_EQ(m.zona(1).SP_ruc, 111);
    // The current program keeps the spelling the caller asked for, not the one found in the
    // folder.
    EXPECT_EQ(m.aplikace.aktualni_program, "regulatory.ini");
}

TEST_F(ParametryRegulatoru, CeleCisloSeZapiseBezDesetinneCasti) {
    soubor("forma.ini", "[REGULATOR_3]\nMax_P_provoz=80\nPID_max_hodnota=5000\n");
    ASSERT_TRUE(cteni_regulatoru_z_ini(m, soubory, "forma.ini"));
    m.zona(4).P_Gain = 2.25;
    std::vector<int> postup;
    // The callback reports progress: the zone number from 1 to 56 as each is handled, then 0 to
    // say the work is over.
    ASSERT_TRUE(zapis_regulatoru_do_ini(m, soubory, hlaseni, "forma.ini", [&](int z) { postup.push_back(z); }));
    EXPECT_TRUE(hlaseni.zaznamy.empty());

    const ini_soubor ini = precti("forma.ini");
    EXPECT_EQ(ini.hodnota("REGULATOR_3", "Max_P_provoz"), "80");
    EXPECT_EQ(ini.hodnota("REGULATOR_3", "Proudova_reference"), "30");
    EXPECT_EQ(ini.hodnota("REGULATOR_4", "P_Gain"), "2.25");
    EXPECT_EQ(ini.hodnota("REGULATOR_4", "ZESILENI"), "1");
    // PID_max_hodnota doesn't follow the model. Zone 3 loaded 5000 and other zones the default
    // 10000, yet the file gets 100 for each zone, and the reload below therefore gives 100.
    for (int z = 1; z <= 56; ++z)
        EXPECT_EQ(ini.hodnota("REGULATOR_" + std::to_string(z), "PID_max_hodnota"), "100") << z;

    std::vector<int> ocekavany(56);
    for (int z = 1; z <= 56; ++z) ocekavany[z - 1] = z;
    ocekavany.push_back(0);
    EXPECT_EQ(postup, ocekavany);

    // What was written reads back as it was in memory.
    model znovu;
    znovu.aplikace.adresar = "/stanice";
    ASSERT_TRUE(cteni_regulatoru_z_ini(znovu, soubory, "forma.ini"));
    EXPECT_EQ(znovu.zona(3).Max_P_provoz, 80);
    EXPECT_EQ(znovu.zona(3).Proudova_reference, 30);
    EXPECT_EQ(znovu.zona(4).P_Gain, 2.25);
    EXPECT_EQ(znovu.zona(3).PID_max_hodnota, 100);
}

TEST_F(ParametryRegulatoru, ZapisovacPiseKliceZonyVPoradi) {
    ASSERT_TRUE(zapis_regulatoru_do_ini(m, soubory, hlaseni, "nova.ini"));
    std::istringstream radky(soubory.soubory.at(test::SLOZKA_REGULATORU + "nova.ini"));
    std::string radek;
    std::vector<std::string> klice;
    std::getline(radky, radek);
    // std::getline removes only the line feed, so the carriage return of a newly created file
    // stays on the end.
    EXPECT_EQ(radek, "[REGULATOR_1]\r");
    while (std::getline(radky, radek) && radek.find('=') != std::string::npos) klice.push_back(radek.substr(0, radek.find('=')));
    // The 33 keys of a zone in file order. A setting added to the writer has to be added here at
    // the same position.
    const std::vector<std::string> ocekavane = {
        "SP_ruc",    "SP_sus",      "T_prah_dif",  "AL_dif_plus", "AL_dif_minus", "OSC_dif_plus",
        "OSC_dif_minus", "Max_P_rampa", "Max_P_provoz", "Poz_P",     "Rampa",        "Proudova_reference",
        "T_vydrz",   "T_standby",   "P_Gain",      "I_Time",      "D_Time",       "OFFSET",
        "ZESILENI",  "TIME_VYDRZE", "PID_max_hodnota", "Bezpecnostni_cas_ALL", "Havarijni_eplota", "REZIM",
        "P_zap",     "I_zap",       "D_zap",       "AUTOLADENI",  "Vykon_telesa", "T_smycka",
        "NAHRADNI_VYKON", "REFERENCNI_ZONA", "JEN_MERENI"};
    EXPECT_EQ(klice, ocekavane);
}

// The protections: a file that lacks them leaves them off, a file that has them
// gives them back as written.
TEST_F(ParametryRegulatoru, OchranyTamIZpet) {
    soubor("stary.ini", "[REGULATOR_1]\nSP_ruc=200\n");
    // Values that differ from the defaults go into all zones first. Otherwise a reader that
    // skipped absent keys would pass unnoticed, and protections from the previous program would
    // carry over to the next one.
    for (regulatory& z : m.zony) {
        z.T_smycka = 99;
        z.NAHRADNI_VYKON = true;
        z.REFERENCNI_ZONA = 5;
        z.JEN_MERENI = true;
    }
    ASSERT_TRUE(cteni_regulatoru_z_ini(m, soubory, "stary.ini"));
    // Zone 1 has a section without these keys and zone 56 has no section; both must end with the
    // protections off.
    for (int z : {1, 56}) {
        EXPECT_EQ(m.zona(z).T_smycka, 0) << z;
        EXPECT_FALSE(m.zona(z).NAHRADNI_VYKON) << z;
        EXPECT_EQ(m.zona(z).REFERENCNI_ZONA, 0) << z;
        EXPECT_FALSE(m.zona(z).JEN_MERENI) << z;
    }

    m.zona(3).T_smycka = 240;
    m.zona(3).NAHRADNI_VYKON = true;
    m.zona(4).REFERENCNI_ZONA = 3;
    m.zona(5).JEN_MERENI = true;
    // Saving and loading into a second model shows that the values really come from the file and
    // not from memory left over in the first.
    ASSERT_TRUE(zapis_regulatoru_do_ini(m, soubory, hlaseni, "novy.ini"));
    model znovu;
    znovu.aplikace.adresar = "/stanice";
    ASSERT_TRUE(cteni_regulatoru_z_ini(znovu, soubory, "novy.ini"));
    EXPECT_EQ(znovu.zona(3).T_smycka, 240);
    EXPECT_TRUE(znovu.zona(3).NAHRADNI_VYKON);
    EXPECT_EQ(znovu.zona(4).REFERENCNI_ZONA, 3);
    EXPECT_TRUE(znovu.zona(5).JEN_MERENI);
    EXPECT_FALSE(znovu.zona(4).NAHRADNI_VYKON);
}

// A loaded reference that would chain or loop followers, or point at the zone
// itself, a measuring zone or no zone, is refused with a message and becomes 0.
TEST_F(ParametryRegulatoru, OdmitnuteReferencniZony) {
    soubor("reference.ini",
           "[REGULATOR_1]\nREFERENCNI_ZONA=2\n"   // 2 follows another: refused
           "[REGULATOR_2]\nREFERENCNI_ZONA=3\n"   // followed by 1: refused
           "[REGULATOR_4]\nREFERENCNI_ZONA=4\n"   // itself
           "[REGULATOR_5]\nREFERENCNI_ZONA=57\n"  // no such zone
           "[REGULATOR_6]\nREFERENCNI_ZONA=7\n"   // measuring zone
           "[REGULATOR_7]\nJEN_MERENI=1\n"
           "[REGULATOR_8]\nREFERENCNI_ZONA=9\n"   // kept
           "[REGULATOR_10]\nREFERENCNI_ZONA=9\n"  // kept: two may follow one
           "[REGULATOR_11]\nREFERENCNI_ZONA=12\n[REGULATOR_12]\nREFERENCNI_ZONA=11\n");  // a loop
    // References are judged as they were loaded, not one after another with earlier refusals
    // already cleared. Zone 1 points at 2 and 2 points at 3: if clearing zone 1 counted at once,
    // zone 2 would have no follower and would be kept. For the same reason both ends of the loop
    // between 11 and 12 are dropped.
    ASSERT_TRUE(cteni_regulatoru_z_ini(m, soubory, hlaseni, "reference.ini"));
    for (int z : {1, 2, 4, 5, 6, 11, 12}) EXPECT_EQ(m.zona(z).REFERENCNI_ZONA, 0) << "zone " << z;
    EXPECT_EQ(m.zona(8).REFERENCNI_ZONA, 9);
    EXPECT_EQ(m.zona(10).REFERENCNI_ZONA, 9);
    // One message for each refused zone, seven in all, starting with zone 1.
    ASSERT_EQ(hlaseni.zaznamy.size(), 7u);
    EXPECT_EQ(hlaseni.zaznamy[0].druh, "chyba");
    EXPECT_NE(hlaseni.zaznamy[0].text.find("Regulátor č. 1 nemůže řídit podle zóny č. 2"), std::string::npos);
}

TEST_F(ParametryRegulatoru, VychoziSadaSeNeprepise) {
    // The default set is recognised whatever the case of the requested name. A comparison that
    // minded case would let "Regulatory.ini" through to overwrite the file or to put a second one
    // beside it, which the size check below would show.
    for (const char* jmeno : {"regulatory.ini", "Regulatory.ini", "REGULATORY.INI"}) {
        soubor("regulatory.ini", "[REGULATOR_1]\nSP_ruc=200\n");
        hlaseni.zaznamy.clear();
        std::vector<int> postup;
        m.aplikace.aktualni_program = "forma.ini";
        EXPECT_FALSE(zapis_regulatoru_do_ini(m, soubory, hlaseni, jmeno, [&](int z) { postup.push_back(z); }));
        EXPECT_EQ(m.aplikace.aktualni_program, "forma.ini") << "nothing written, nothing to make current";
        ASSERT_EQ(hlaseni.zaznamy.size(), 1u);
        EXPECT_EQ(hlaseni.zaznamy[0].druh, "zprava");
        EXPECT_EQ(hlaseni.zaznamy[0].text, "SOUBOR  REGULATORY.INI NELZE PŘEPSAT???  ");
        EXPECT_EQ(soubory.soubory.at(test::SLOZKA_REGULATORU + "regulatory.ini"), "[REGULATOR_1]\nSP_ruc=200\n");
        EXPECT_EQ(soubory.soubory.size(), 1u);
        // The closing 0 is reported even when the save is refused, so whoever shows the progress
        // still learns that it is over.
        EXPECT_EQ(postup, std::vector<int>{0});
    }
}

TEST_F(ParametryRegulatoru, ZapisZachovaKomentareACiziSekce) {
    const std::string hlavicka = "; forma 12, upraveno 3.2.2020\n[INFO]\nautor=\x8Aimek\n\n";
    soubor("forma.ini", hlavicka + "[REGULATOR_1]\nSP_ruc=100\n; ladeno rucne\n");
    m.zona(1).SP_ruc = 150;
    ASSERT_TRUE(zapis_regulatoru_do_ini(m, soubory, hlaseni, "forma.ini"));
    const std::string text = soubory.soubory.at(test::SLOZKA_REGULATORU + "forma.ini");
    // The compared part is the header plus 25 characters: 14 for the section line and 11 for
    // SP_ruc=150 with its line end. The set point is changed in its place; the other keys of the
    // zone follow it.
    EXPECT_EQ(text.substr(0, hlavicka.size() + 25), hlavicka + "[REGULATOR_1]\nSP_ruc=150\n");
    EXPECT_NE(text.find("; ladeno rucne\n"), std::string::npos);
    // The byte 0x8A is not valid UTF-8 on its own, so it survives only if the text is passed
    // through without conversion.
    EXPECT_EQ(ini_soubor(text).hodnota("INFO", "autor"), "\x8Aimek");
}

TEST_F(ParametryRegulatoru, UlozeniPidZonyIDoVychoziSady) {
    const std::string puvodni = "[REGULATOR_5]\nSP_ruc=210\nP_Gain=1\nREZIM=2\n";
    soubor("regulatory.ini", puvodni);
    // The read also makes regulatory.ini the current program, and that is the file uloz_pid_zony
    // writes to. Unlike a save of the whole set, saving the PID values of one zone into the
    // default set is allowed.
    ASSERT_TRUE(cteni_regulatoru_z_ini(m, soubory, "regulatory.ini"));
    regulatory& z = m.zona(5);
    z.P_Gain = 3.5;
    z.I_Time = 120;
    z.D_Time = 0.5;
    z.OFFSET = -1.25;
    z.ZESILENI = 1.02;
    z.P_zap = false;
    z.I_zap = true;
    z.D_zap = true;
    z.SP_ruc = 999;  // not a PID value: stays as in the file
    ASSERT_TRUE(uloz_pid_zony(m, soubory, hlaseni, 5));
    const ini_soubor ini = precti("regulatory.ini");
    EXPECT_EQ(ini.hodnota("REGULATOR_5", "P_Gain"), "3.5");
    EXPECT_EQ(ini.hodnota("REGULATOR_5", "I_Time"), "120");
    EXPECT_EQ(ini.hodnota("REGULATOR_5", "D_Time"), "0.5");
    EXPECT_EQ(ini.hodnota("REGULATOR_5", "OFFSET"), "-1.25");
    EXPECT_EQ(ini.hodnota("REGULATOR_5", "ZESILENI"), "1.02");
    EXPECT_EQ(ini.hodnota("REGULATOR_5", "P_zap"), "0");
    EXPECT_EQ(ini.hodnota("REGULATOR_5", "I_zap"), "1");
    EXPECT_EQ(ini.hodnota("REGULATOR_5", "D_zap"), "1");
    // Set point and mode still have the file's values: this save covers the three gains, OFFSET,
    // ZESILENI and the three switches.
    EXPECT_EQ(ini.hodnota("REGULATOR_5", "SP_ruc"), "210");
    EXPECT_EQ(ini.hodnota("REGULATOR_5", "REZIM"), "2");
    // Only the requested zone is written; a neighbour without a section doesn't get one.
    EXPECT_FALSE(ini.ma_sekci("REGULATOR_4"));
}

TEST_F(ParametryRegulatoru, UlozeniPriZavreniVynechaVychoziSadu) {
    const std::string puvodni = "[REGULATOR_2]\nSP_ruc=210\n";
    soubor("regulatory.ini", puvodni);
    soubor("forma.ini", puvodni);
    m.aplikace.DALKOVE = true;
    m.zona(2).SP_ruc = 180;
    m.zona(2).REZIM = RUCNE;
    m.zona(2).Poz_P = 35;
    m.zona(2).P_Gain = 7;

    // The current program is the default set in another spelling. The save is skipped, and
    // skipping counts as success: the result is true and no message appears.
    m.aplikace.aktualni_program = "Regulatory.ini";
    EXPECT_TRUE(uloz_zonu_pri_zavreni(m, soubory, hlaseni, 2));
    EXPECT_EQ(soubory.soubory.at(test::SLOZKA_REGULATORU + "regulatory.ini"), puvodni);

    m.aplikace.aktualni_program = "forma.ini";
    m.aplikace.DALKOVE = false;
    EXPECT_TRUE(uloz_zonu_pri_zavreni(m, soubory, hlaseni, 2));
    EXPECT_EQ(soubory.soubory.at(test::SLOZKA_REGULATORU + "forma.ini"), puvodni) << "only while under remote control";

    m.aplikace.DALKOVE = true;
    ASSERT_TRUE(uloz_zonu_pri_zavreni(m, soubory, hlaseni, 2));
    // This save covers three values. SP_ruc is changed in place, then REZIM and Poz_P are added in
    // that order; the P_Gain of 7 set above must not appear.
    EXPECT_EQ(soubory.soubory.at(test::SLOZKA_REGULATORU + "forma.ini"), "[REGULATOR_2]\nSP_ruc=180\nREZIM=2\nPoz_P=35\n");
    EXPECT_TRUE(hlaseni.zaznamy.empty());
}

TEST_F(ParametryRegulatoru, NezdarenyZapisHlasiANechaStarySoubor) {
    const std::string puvodni = "[REGULATOR_1]\nSP_ruc=100\n";
    soubor("forma.ini", puvodni);
    soubory.jen_pro_cteni.insert(test::SLOZKA_REGULATORU + "forma.ini");
    m.aplikace.aktualni_program = "forma.ini";
    m.zona(1).SP_ruc = 150;
    // Without remote control the closing save would skip the file and return true, and the failure
    // would not be reached.
    m.aplikace.DALKOVE = true;

    EXPECT_FALSE(zapis_regulatoru_do_ini(m, soubory, hlaseni, "forma.ini"));
    EXPECT_FALSE(uloz_pid_zony(m, soubory, hlaseni, 1));
    EXPECT_FALSE(uloz_zonu_pri_zavreni(m, soubory, hlaseni, 1));
    // Each of the three ways to save reports its own failure with the same text, naming the full
    // path, and none of them may leave a half-written file.
    ASSERT_EQ(hlaseni.zaznamy.size(), 3u);
    for (const auto& z : hlaseni.zaznamy) {
        EXPECT_EQ(z.druh, "chyba");
        EXPECT_EQ(z.text, "Unable to write to /stanice/regulatory/forma.ini");
    }
    EXPECT_EQ(soubory.soubory.at(test::SLOZKA_REGULATORU + "forma.ini"), puvodni);
}

TEST_F(ParametryRegulatoru, JmenoMimoSlozkuSeOdmitne) {
    // Joined to the folder, the name "../aplikace.ini" would lead to this file. It holds a proper
    // zone section, so a set point of 666 in zone 1 would prove that it had been read.
    soubory.soubory["/stanice/aplikace.ini"] = "[REGULATOR_1]\nSP_ruc=666\n";
    m.aplikace.aktualni_program = "regulatory.ini";
    EXPECT_FALSE(cteni_regulatoru_z_ini(m, soubory, "../aplikace.ini"));
    EXPECT_EQ(m.zona(1).SP_ruc, 0);
    EXPECT_EQ(m.aplikace.aktualni_program, "regulatory.ini");

    // The reader without a message sink refuses by its result only; the writer also reports an
    // error. Neither may change the file or create another.
    EXPECT_FALSE(zapis_regulatoru_do_ini(m, soubory, hlaseni, "../aplikace.ini"));
    ASSERT_EQ(hlaseni.zaznamy.size(), 1u);
    EXPECT_EQ(hlaseni.zaznamy[0].druh, "chyba");
    EXPECT_EQ(soubory.soubory.at("/stanice/aplikace.ini"), "[REGULATOR_1]\nSP_ruc=666\n");
    EXPECT_EQ(soubory.soubory.size(), 1u);
}

// An OFFSET below zero survives a save of the whole file and of the PID page, and
// the next start.
TEST_F(ParametryRegulatoru, ZapornyOffsetTamIZpet) {
    // The values include both whole and fractional negatives and -50, the lower limit of the
    // field, which must pass unchanged.
    const double offsety[] = {-3, -1.25, -0.5, -50, 12.5};
    for (int i = 0; i < 5; ++i) m.zona(i + 1).OFFSET = offsety[i];
    ASSERT_TRUE(zapis_regulatoru_do_ini(m, soubory, hlaseni, "forma.ini"));
    m.aplikace.aktualni_program = "forma.ini";
    m.zona(9).OFFSET = -7.75;
    ASSERT_TRUE(uloz_pid_zony(m, soubory, hlaseni, 9));
    // The same field as someone might type it by hand: with a decimal comma, and with blanks
    // around the number.
    soubor("carky.ini", "[REGULATOR_1]\nOFFSET=-0,75\n[REGULATOR_2]\nOFFSET= -4 \n");

    model znovu;
    znovu.aplikace.adresar = "/stanice";
    ASSERT_TRUE(cteni_regulatoru_z_ini(znovu, soubory, "forma.ini"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(znovu.zona(i + 1).OFFSET, offsety[i]) << i + 1;
    EXPECT_EQ(znovu.zona(9).OFFSET, -7.75);
    ASSERT_TRUE(cteni_regulatoru_z_ini(znovu, soubory, "carky.ini"));
    EXPECT_EQ(znovu.zona(1).OFFSET, -0.75);
    EXPECT_EQ(znovu.zona(2).OFFSET, -4);
}

// What a file holds is brought to the limits the operator could have entered.
TEST_F(ParametryRegulatoru, HodnotySouboruVMezichDialogu) {
    // The member pointer lets one table cover different fields. The rows fix these ranges: P_Gain
    // 0 to 300, I_Time and D_Time 0 to 999, ZESILENI 0.5 to 2, OFFSET -50 to 50. A value outside
    // is moved to the nearer limit, not replaced by the default: ZESILENI=0 gives 0.5 and not 1.
    // Values inside stay exact.
    struct pripad {
        const char* klic;
        const char* v_souboru;
        double ocekavano;
        double regulatory::*pole;
    } pripady[] = {
        {"P_Gain", "-2", 0, &regulatory::P_Gain},          {"P_Gain", "301", 300, &regulatory::P_Gain},
        {"P_Gain", "12,5", 12.5, &regulatory::P_Gain},     {"I_Time", "-1", 0, &regulatory::I_Time},
        {"I_Time", "1e6", 999, &regulatory::I_Time},       {"D_Time", "1000", 999, &regulatory::D_Time},
        {"D_Time", "-0.1", 0, &regulatory::D_Time},        {"ZESILENI", "0", 0.5, &regulatory::ZESILENI},
        {"ZESILENI", "-1", 0.5, &regulatory::ZESILENI},    {"ZESILENI", "2.5", 2, &regulatory::ZESILENI},
        {"ZESILENI", "0,98", 0.98, &regulatory::ZESILENI}, {"OFFSET", "-51", -50, &regulatory::OFFSET},
        {"OFFSET", "50.5", 50, &regulatory::OFFSET},       {"OFFSET", "-49,5", -49.5, &regulatory::OFFSET},
    };
    for (const auto& p : pripady) {
        soubor("forma.ini", std::string("[REGULATOR_4]\n") + p.klic + "=" + p.v_souboru + "\n");
        ASSERT_TRUE(cteni_regulatoru_z_ini(m, soubory, "forma.ini"));
        EXPECT_EQ(m.zona(4).*p.pole, p.ocekavano) << p.klic << "=" << p.v_souboru;
    }
    // Percentages stored as integers are kept within 0 to 100. The two extreme rows are the
    // largest and smallest int32_t, the first written in hexadecimal, so they parse as valid
    // integers and are then limited.
    struct cele {
        const char* klic;
        const char* v_souboru;
        int32_t ocekavano;
        int32_t regulatory::*pole;
    } cela[] = {
        {"Poz_P", "-5", 0, &regulatory::Poz_P},           {"Poz_P", "150", 100, &regulatory::Poz_P},
        {"Max_P_rampa", "101", 100, &regulatory::Max_P_rampa}, {"Max_P_rampa", "-1", 0, &regulatory::Max_P_rampa},
        {"Max_P_provoz", "0x7FFFFFFF", 100, &regulatory::Max_P_provoz},
        {"Max_P_provoz", "-2147483648", 0, &regulatory::Max_P_provoz},
        {"Max_P_provoz", "80", 80, &regulatory::Max_P_provoz},
    };
    for (const auto& p : cela) {
        soubor("forma.ini", std::string("[REGULATOR_4]\n") + p.klic + "=" + p.v_souboru + "\n");
        ASSERT_TRUE(cteni_regulatoru_z_ini(m, soubory, "forma.ini"));
        EXPECT_EQ(m.zona(4).*p.pole, p.ocekavano) << p.klic << "=" << p.v_souboru;
    }
}

// A NaN emergency temperature would make every comparison false: the cut never fires.
TEST_F(ParametryRegulatoru, NecislaSeNectouANezapisou) {
    soubor("forma.ini", "[REGULATOR_1]\nHavarijni_eplota=nan\nSP_ruc=-INF\nZESILENI=Infinity\n");
    ASSERT_TRUE(cteni_regulatoru_z_ini(m, soubory, "forma.ini"));
    // A value that is no finite number is treated like an absent key: the defaults 300, 0 and 1
    // appear, and the rest of the file is still accepted.
    EXPECT_EQ(m.zona(1).Havarijni_eplota, 300);
    EXPECT_EQ(m.zona(1).SP_ruc, 0);
    EXPECT_EQ(m.zona(1).ZESILENI, 1);

    // The other direction: values already bad in memory. The writer leaves such a key alone, so
    // 320 stays in the file, while P_Gain, which had no line before, gets none. The save as a
    // whole still succeeds, and zone 3 is written as usual.
    m.zona(2).Havarijni_eplota = std::numeric_limits<double>::quiet_NaN();
    m.zona(2).P_Gain = std::numeric_limits<double>::infinity();
    soubor("forma.ini", "[REGULATOR_2]\nHavarijni_eplota=320\n");
    ASSERT_TRUE(zapis_regulatoru_do_ini(m, soubory, hlaseni, "forma.ini"));
    const ini_soubor ini = precti("forma.ini");
    EXPECT_EQ(ini.hodnota("REGULATOR_2", "Havarijni_eplota"), "320") << "the file keeps its value";
    EXPECT_EQ(ini.hodnota("REGULATOR_2", "P_Gain"), std::nullopt);
    EXPECT_EQ(ini.hodnota("REGULATOR_3", "P_Gain"), "0");
}

// A file that cannot be read is refused: the zones keep their settings and the
// current program stays what it was, with the box naming the file.
TEST_F(ParametryRegulatoru, NectitelnySouborSeOdmitne) {
    const std::string odmitnuti = "SOUBOR forma.ini NELZE NAČÍST!!! NASTAVENÍ REGULÁTORŮ SE NEMĚNÍ!!!";
    // Each row prepares the disk and says whether the file should be accepted. One section for any
    // zone from 1 to 56 is enough, in either case of letters; numbers 0 and 57 don't count. The
    // binary and UTF-16 rows pass an explicit length, 35 and 6, because a literal containing zero
    // bytes would otherwise be cut at the first one.
    struct pripad {
        const char* popis;
        std::function<void()> priprav;
        bool precteno;
    } pripady[] = {
        {"parameters of zone 3 only", [&] { soubor("forma.ini", "[REGULATOR_3]\nSP_ruc=200\n"); }, true},
        {"zone 56, CR LF, lower case",
         [&] { soubor("forma.ini", "; jen zona 56\r\n[regulator_56]\r\nSP_ruc=200\r\n"); }, true},
        {"missing", [] {}, false},
        {"empty", [&] { soubor("forma.ini", ""); }, false},
        {"no zone section", [&] { soubor("forma.ini", "[REGULATOR_57]\nSP_ruc=200\n[REGULATOR_0]\nSP_ruc=1\n"); },
         false},
        {"binary", [&] { soubor("forma.ini", std::string("\x7F" "ELF\x02\x01\x01\0\0\0[REGULATOR_1]\nSP_ruc=200\n", 35)); },
         false},
        {"UTF-16", [&] { soubor("forma.ini", std::string("\xFF\xFE[\0R\0", 6)); }, false},
        {"a folder", [&] { soubory.slozky.insert(test::SLOZKA_REGULATORU + "forma.ini"); }, false},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.popis);
        soubory.soubory.erase(test::SLOZKA_REGULATORU + "forma.ini");
        soubory.slozky.clear();
        p.priprav();
        // Marker values that differ from the defaults are set again for each row, so a refused
        // read that had already reset some zones would be caught below.
        for (regulatory& z : m.zony) {
            z.SP_ruc = 99;
            z.Havarijni_eplota = 250;
            z.REZIM = RUCNE;
        }
        m.aplikace.aktualni_program = "stara.ini";
        hlaseni.zaznamy.clear();
        EXPECT_EQ(cteni_regulatoru_z_ini(m, soubory, hlaseni, "forma.ini"), p.precteno);
        if (p.precteno) {
            EXPECT_TRUE(hlaseni.zaznamy.empty());
            EXPECT_EQ(m.aplikace.aktualni_program, "forma.ini");
            // Neither accepted file has a section for zone 1, so its marker 250 must give way to
            // the default 300: an accepted file sets all zones, not just those it names.
            EXPECT_EQ(m.zona(1).Havarijni_eplota, 300);
            continue;
        }
        ASSERT_EQ(hlaseni.zaznamy.size(), 1u);
        EXPECT_EQ(hlaseni.zaznamy[0].druh, "chyba");
        EXPECT_EQ(hlaseni.zaznamy[0].text, odmitnuti);
        EXPECT_EQ(m.aplikace.aktualni_program, "stara.ini");
        for (const regulatory& z : m.zony) {
            EXPECT_EQ(z.SP_ruc, 99);
            EXPECT_EQ(z.Havarijni_eplota, 250);
            EXPECT_EQ(z.REZIM, RUCNE);
        }
        // The silent reader refuses alike.
        EXPECT_FALSE(cteni_regulatoru_z_ini(m, soubory, "forma.ini"));
        EXPECT_EQ(m.aplikace.aktualni_program, "stara.ini");
        EXPECT_EQ(m.zona(7).SP_ruc, 99);
    }
}

// A save that fails leaves the current program as it was, so that OK and
// "Zapnout podle programu" never turn to a file that does not hold the zones.
TEST_F(ParametryRegulatoru, NezdareneUlozeniNemeniAktualniProgram) {
    soubor("forma.ini", "[REGULATOR_1]\nSP_ruc=100\n");
    m.aplikace.aktualni_program = "forma.ini";
    // The simulated full disk makes the write fail. Afterwards no nova.ini may exist, not even an
    // empty one, and the same call succeeds once there is room again.
    soubory.plny_disk = true;
    EXPECT_FALSE(zapis_regulatoru_do_ini(m, soubory, hlaseni, "nova.ini"));
    EXPECT_EQ(m.aplikace.aktualni_program, "forma.ini");
    EXPECT_EQ(soubory.soubory.count(test::SLOZKA_REGULATORU + "nova.ini"), 0u);
    soubory.plny_disk = false;
    ASSERT_TRUE(zapis_regulatoru_do_ini(m, soubory, hlaseni, "nova.ini"));
    EXPECT_EQ(m.aplikace.aktualni_program, "nova.ini");
}

// Start-up still runs on the defaults when regulatory.ini holds no parameters.
TEST_F(ParametryRegulatoru, SpusteniSNectitelnouVychoziSadouMaVychoziHodnoty) {
    soubor("regulatory.ini", "nic\n");
    // An emergency temperature of 0 marks the zone, so the 300 below must come from the start-up
    // defaults. This is the difference from an ordinary refused read, which leaves the zones
    // alone.
    m.zona(4).Havarijni_eplota = 0;
    // The result is false although the defaults were applied: it tells whether the file was read,
    // not whether the zones are usable.
    EXPECT_FALSE(cteni_regulatoru_pri_spusteni(m, soubory, hlaseni));
    EXPECT_EQ(m.zona(4).Havarijni_eplota, 300);
    EXPECT_EQ(m.aplikace.aktualni_program, "regulatory.ini");
    ASSERT_EQ(hlaseni.zaznamy.size(), 1u);
    EXPECT_EQ(hlaseni.zaznamy[0].text,
              "SOUBOR \"regulatory.ini\" NEOBSAHUJE NASTAVENÍ ŽÁDNÉHO REGULÁTORU!!! REGULÁTORY BUDOU MÍT VÝCHOZÍ "
              "NASTAVENÍ!!!");
}

// A file never keeps a heater test or an experiment: the zone is saved with the
// mode from before it, and a file that holds one loads as VYPNUTO.
TEST_F(ParametryRegulatoru, TestAAutoladeniSeNeulozi) {
    struct pripad {
        int32_t pred;
        int32_t zkouska;
    } pripady[] = {{RUCNE, TEST_TELES}, {AUTOMATICKY, TEST_TELES}, {VYPNUTO, AUTOLADENI_REZIM},
                   {RUCNE, AUTOLADENI_REZIM}};
    for (const auto& p : pripady) {
        regulatory& z = m.zona(5);
        z.REZIM = p.pred;
        // Has to be called while the ordinary mode is still set, before REZIM changes to the test.
        // All rows use zone 5, so a call in an ordinary mode must also replace what the previous
        // row remembered: the second row expects 3 after the first expected 2.
        zapamatuj_rezim_pred_zkouskou(z);
        z.REZIM = p.zkouska;
        // A second test begun during the first keeps the mode from before both.
        zapamatuj_rezim_pred_zkouskou(z);
        m.aplikace.DALKOVE = true;
        m.aplikace.aktualni_program = "forma.ini";
        ASSERT_TRUE(zapis_regulatoru_do_ini(m, soubory, hlaseni, "forma.ini"));
        EXPECT_EQ(precti("forma.ini").hodnota("REGULATOR_5", "REZIM"), std::to_string(p.pred));
        // Puts another mode into the file so that a 2 or 3 found afterwards must come from the
        // closing save and not from the full save before it. That save runs only under remote
        // control with forma.ini as the current program, both set above.
        soubor("forma.ini", "[REGULATOR_5]\nREZIM=1\n");
        ASSERT_TRUE(uloz_zonu_pri_zavreni(m, soubory, hlaseni, 5));
        EXPECT_EQ(precti("forma.ini").hodnota("REGULATOR_5", "REZIM"), std::to_string(p.pred));
    }
    for (const char* rezim : {"4", "5"}) {
        soubor("forma.ini", std::string("[REGULATOR_2]\nREZIM=") + rezim + "\n[REGULATOR_3]\nREZIM=2\n");
        // The zone starts in manual mode, so VYPNUTO can't be a leftover. Zone 3 shows that an
        // ordinary mode in the same file is still loaded.
        m.zona(2).REZIM = RUCNE;
        ASSERT_TRUE(cteni_regulatoru_z_ini(m, soubory, "forma.ini"));
        EXPECT_EQ(m.zona(2).REZIM, VYPNUTO) << rezim;
        EXPECT_EQ(m.zona(3).REZIM, RUCNE);
    }
}

// "ZKOPÍROVAT" carries what the file holds for a zone, REZIM excepted, and no
// state: a target above its emergency temperature keeps counting its safety time,
// a blocked one stays blocked, no fault or experiment moves along.
TEST_F(ParametryRegulatoru, KopieNeseJenNastaveni) {
    // Zone 1: every key of the writer a value of its own, none zero.
    ASSERT_TRUE(zapis_regulatoru_do_ini(m, soubory, hlaseni, "klice.ini"));
    std::istringstream radky(soubory.soubory.at(test::SLOZKA_REGULATORU + "klice.ini"));
    // The list of keys is taken from the writer's own output, so a setting added there is covered
    // here without touching this test.
    std::string radek, text = "[REGULATOR_1]\n";
    std::vector<std::string> klice;
    std::getline(radky, radek);
    while (std::getline(radky, radek) && radek.find('=') != std::string::npos) {
        klice.push_back(radek.substr(0, radek.find('=')));
        // The value is the position plus one: SP_ruc gets 2, the next key 3, and the last of the
        // 33 gets 34. None is zero, so switches load as on. The reader still applies its limits:
        // ZESILENI is given 20 and loads as 2.
        text += klice.back() + "=" + std::to_string(klice.size() + 1) + "\n";
    }
    soubor("zdroj.ini", text);
    // A separate model loads the file, so the other zones of m are not touched by it.
    model vzor;
    vzor.aplikace.adresar = m.aplikace.adresar;
    ASSERT_TRUE(cteni_regulatoru_z_ini(vzor, soubory, "zdroj.ini"));
    regulatory& zdroj = m.zona(1);
    zdroj = vzor.zona(1);
    zdroj.REZIM = RUCNE;
    // State that must not travel: a fault, a running experiment, the machine's permission, its set
    // points and the measured temperature. The target zone below has different values in these
    // fields, so a leak would show.
    zdroj.porucha_telesa = true;
    zdroj.autoladeni_bezi = true;
    zdroj.autoladeni_citac = 40;
    zdroj.povoleno_strojem = true;
    zdroj.SP_automat = 251;
    zdroj.SP_automat_standby = 252;
    zdroj.T_skutecna = 200;
    zdroj.displej_text = "200";

    regulatory& cil = m.zona(2);  // over its emergency temperature, blocked by the machine
    cil.REZIM = AUTOMATICKY;
    cil.Havarijni_eplota = 300;
    cil.T_skutecna = 320;
    cil.cas_nad_havarijni = 95;
    cil.stav_alarmu = ALARM_HAVARIJNI_TEPLOTA;
    cil.blokovano = true;
    cil.standby = true;
    cil.SP_automat = 180;
    cil.SP_automat_standby = 150;
    cil.I_suma = 12;
    cil.displej_text = "320";
    const regulatory pred = cil;

    // Reads a zone back from kopie.ini as text, key by key. Comparing what the writer puts out
    // covers the settings without naming each field; a key that is absent gives an empty optional.
    auto sekce = [&](int z) {
        std::map<std::string, std::optional<std::string>> hodnoty;
        const ini_soubor ini = precti("kopie.ini");
        for (const std::string& k : klice) hodnoty[k] = ini.hodnota("REGULATOR_" + std::to_string(z), k);
        return hodnoty;
    };
    // Every key but REZIM (and PID_max_hodnota, always written 100) differs before.
    ASSERT_TRUE(zapis_regulatoru_do_ini(m, soubory, hlaseni, "kopie.ini"));
    // Checks the starting point first: if source and target already agreed on a key, finding them
    // equal after the copy would prove nothing about it.
    const auto zdroj_pred = sekce(1), cil_pred = sekce(2);
    for (const std::string& k : klice) {
        if (k != "PID_max_hodnota") {
            EXPECT_NE(zdroj_pred.at(k), cil_pred.at(k)) << k;
        }
    }

    zkopiruj_nastaveni_zony(zdroj, cil);
    ASSERT_TRUE(zapis_regulatoru_do_ini(m, soubory, hlaseni, "kopie.ini"));
    const auto po = sekce(2);
    // After the copy the target's section must match the source's as it was before, and only REZIM
    // must still have the target's own earlier value.
    for (const std::string& k : klice) EXPECT_EQ(po.at(k), k == "REZIM" ? cil_pred.at(k) : zdroj_pred.at(k)) << k;

    EXPECT_EQ(cil.REZIM, AUTOMATICKY);
    // The count has to go on from 95. Copying the source's counter or clearing it would start the
    // safety time again while the zone is at 320, above its limit.
    EXPECT_EQ(cil.cas_nad_havarijni, 95) << "the emergency cut is not postponed";
    EXPECT_EQ(cil.stav_alarmu, ALARM_HAVARIJNI_TEPLOTA);
    EXPECT_TRUE(cil.blokovano);
    EXPECT_TRUE(cil.standby);
    EXPECT_FALSE(cil.povoleno_strojem);
    EXPECT_EQ(cil.SP_automat, 180) << "only the link writes the machine's set points";
    EXPECT_EQ(cil.SP_automat_standby, 150);
    EXPECT_FALSE(cil.porucha_telesa);
    EXPECT_FALSE(cil.autoladeni_bezi);
    EXPECT_EQ(cil.autoladeni_citac, 0);
    EXPECT_EQ(cil.T_skutecna, 320);
    EXPECT_EQ(cil.I_suma, 12);
    EXPECT_EQ(cil.displej_text, "320");
    EXPECT_EQ(cil.SP_ruc, zdroj.SP_ruc);
    // Confirms with the copy taken before the call that the set point really changed and was not
    // equal from the start.
    EXPECT_NE(pred.SP_ruc, zdroj.SP_ruc);
}

}  // namespace
}  // namespace stanice
