// Framing of the machine link: the receiver fed byte by byte and the reply framing.
#include <gtest/gtest.h>

#include "euromap/protokol.h"
#include "pomocne.h"

namespace stanice::test {
namespace {

const std::string PV_CTENI = "010108PV\x05\x03";

TEST(RamecEuromap, CteniPvMaBlokovouKontrolu08) {
    EXPECT_EQ(blokova_kontrola(PV_CTENI), 0x08);
    bajty pozadavek{STX, '0', '1', '0', '1', '0', '8', 'P', 'V', ENQ, ETX, 0x08};
    EXPECT_EQ(cteni("010108PV"), pozadavek);

    prijimac_euromap p;
    std::optional<std::string> text;
    for (uint8_t b : pozadavek) {
        EXPECT_FALSE(text) << "the frame is complete only with its block check";
        text = p.prijmi(b);
    }
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, PV_CTENI);
    EXPECT_FALSE(p.v_ramci());
}

TEST(RamecEuromap, OdpovedSeRamujeSBlokovouKontrolou1E) {
    const std::string text = "010101PV000230.5";
    bajty ocekavane{STX};
    for (char c : text) ocekavane.push_back(static_cast<uint8_t>(c));
    ocekavane.push_back(ETX);
    ocekavane.push_back(0x1E);
    EXPECT_EQ(zaramuj_odpoved(text), ocekavane);
}

TEST(RamecEuromap, AckANakOdchaziJakoJedinyBajt) {
    EXPECT_EQ(zaramuj_odpoved("\x06"), jen(ACK));
    EXPECT_EQ(zaramuj_odpoved("\x15"), jen(NAK));
}

// Streams of bytes and the frame texts the receiver must deliver from them.
struct pripad_prijmu {
    const char* nazev;
    bajty proud;
    std::vector<std::string> ramce;
};

std::vector<pripad_prijmu> pripady_prijmu() {
    const bajty dobry = cteni("010108PV");
    const std::string s_stx = "01\x02" "0108PV";
    return {
        {"spatna_kontrola_bez_ramce_a_dalsi_ramec_projde",
         spoj(se_spatnou_kontrolou(dobry), dobry), {PV_CTENI}},
        {"eot_ruseni_rozpracovaneho_ramce", spoj(bajty{STX, '0', '1', EOT}, dobry), {PV_CTENI}},
        {"druhe_stx_v_ramci_je_text", ramec(s_stx), {s_stx + "\x03"}},
        {"bajty_mezi_ramci_se_ignoruji", spoj(spoj(z_textu("xx\x03\x06 1"), dobry), spoj(z_textu("\x15\x17"), dobry)),
         {PV_CTENI, PV_CTENI}},
        {"etb_uzavira_ramec", ramec("010101SA00001.00", ETB), {"010101SA00001.00\x17"}},
        {"eot_po_etx_je_blokova_kontrola", {STX, 0x07, ETX, EOT}, {"\x07\x03"}},
        {"eot_jako_spatna_kontrola_ramec_zahodi", spoj(bajty{STX, 0x08, ETX, EOT}, dobry), {PV_CTENI}},
        {"eot_mimo_ramec_nevadi", spoj(jen(EOT), dobry), {PV_CTENI}},
    };
}

void PrintTo(const pripad_prijmu& p, std::ostream* os) { *os << p.nazev; }

class PrijemEuromap : public ::testing::TestWithParam<pripad_prijmu> {};

TEST_P(PrijemEuromap, DoruciPraveDobreRamce) {
    prijimac_euromap p;
    std::vector<std::string> ramce;
    for (uint8_t b : GetParam().proud)
        if (auto text = p.prijmi(b)) ramce.push_back(*text);
    EXPECT_EQ(ramce, GetParam().ramce);
    EXPECT_FALSE(p.v_ramci());
    EXPECT_FALSE(p.konec_ramce());
}

INSTANTIATE_TEST_SUITE_P(Pripady, PrijemEuromap, ::testing::ValuesIn(pripady_prijmu()),
                         [](const auto& info) { return std::string(info.param.nazev); });

TEST(RamecEuromap, TextDelsiNezMezBezUkonceniSeZahodi) {
    prijimac_euromap p;
    p.prijmi(STX);
    for (std::size_t i = 0; i < MAX_DELKA_TEXTU; ++i) p.prijmi('0');
    EXPECT_TRUE(p.v_ramci()) << "a text of the full length is still collected";
    p.prijmi('0');
    EXPECT_FALSE(p.v_ramci()) << "one byte more and the frame is dropped";

    // What followed the dropped frame's start is ignored until the next STX.
    for (uint8_t b : bajty{ETX, 0x03}) EXPECT_FALSE(p.prijmi(b));
    std::optional<std::string> text;
    for (uint8_t b : cteni("010108PV")) text = p.prijmi(b);
    EXPECT_EQ(text, PV_CTENI);
}

TEST(RamecEuromap, TextPlneDelkySeUkoncenimProjde) {
    const std::string dlouhy(MAX_DELKA_TEXTU, '7');
    prijimac_euromap p;
    std::optional<std::string> text;
    for (uint8_t b : ramec(dlouhy)) text = p.prijmi(b);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), MAX_DELKA_TEXTU + 1);
}

}  // namespace
}  // namespace stanice::test
