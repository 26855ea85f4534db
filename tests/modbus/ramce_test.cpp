/*
 * Pins the wire format shared with the cards, without a bus or port: request builders are compared
 * with literal frames, and replies built by the test helpers go through the validity check and the
 * decoder. The check judges length, address and CRC and lets any function code through; the
 * decoder looks at length and fixed positions. A reply therefore has to pass the check before its
 * decoded values mean anything.
 */
#include "modbus/ramce.h"

#include <vector>

#include <gtest/gtest.h>

#include "odpovedi_karty.h"

namespace stanice {
namespace {

using test::bajty;
using test::odpoved_cteni;
using test::odpoved_zapisu;
using test::s_crc;

TModul karta_s_adresou(uint8_t adresa) {
    TModul k;
    k.adresa = adresa;
    return k;
}

TEST(vypocet_crc, kontrolni_hodnota_a_kratke_ramce) {
    // The two trailing zeros hold the CRC's place, so just the nine digits are summed; 0x4B37 is
    // the well-known Modbus CRC-16 check value for them.
    const bajty cislice{'1', '2', '3', '4', '5', '6', '7', '8', '9', 0, 0};
    EXPECT_EQ(vypocet_crc(cislice), 0x4B37);
    // The last two bytes are the CRC's place and never enter it.
    const bajty jine_misto{'1', '2', '3', '4', '5', '6', '7', '8', '9', 0xAB, 0xCD};
    EXPECT_EQ(vypocet_crc(jine_misto), 0x4B37);
    // With two bytes or fewer nothing is left to sum, and the initial value 0xFFFF comes back.
    EXPECT_EQ(vypocet_crc(bajty{}), 0xFFFF);
    EXPECT_EQ(vypocet_crc(bajty{0x12, 0x34}), 0xFFFF);
}

TEST(dotazy, cteni_bajt_po_bajtu) {
    const auto a3 = sestav_dotaz_cteni(karta_s_adresou(3));
    // 0x17 asks for 23 registers, the 46 data bytes of a full reply. The CRC goes out low byte
    // first.
    EXPECT_EQ(bajty(a3.begin(), a3.end()), (bajty{0x03, 0x04, 0x00, 0x00, 0x00, 0x17, 0xB1, 0xE6}));
    const auto a1 = sestav_dotaz_cteni(karta_s_adresou(1));
    EXPECT_EQ(bajty(a1.begin(), a1.end()), (bajty{0x01, 0x04, 0x00, 0x00, 0x00, 0x17, 0xB0, 0x04}));
}

TEST(dotazy, zapis_bajt_po_bajtu) {
    TModul k = karta_s_adresou(3);
    k.registr_9 = 3;
    const auto r = sestav_dotaz_zapisu(k);
    // 0x0B registers make 0x16 = 22 data bytes: eight patterns, then registr_8, registr_9 and the
    // two bytes of registr_10.
    bajty ocekavano{0x03, 0x10, 0x00, 0x00, 0x00, 0x0B, 0x16};
    ocekavano.insert(ocekavano.end(), 16, 0x00);
    ocekavano.insert(ocekavano.end(), {0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x10, 0xAF});
    EXPECT_EQ(bajty(r.begin(), r.end()), ocekavano);
}

TEST(dotazy, vzory_a_registry_na_svych_mistech) {
    TModul k = karta_s_adresou(5);
    // High and low bytes differ within and between patterns (j = 1 gives 0x2035, j = 7 gives
    // 0x803B), so a swapped or shifted byte shows.
    for (int j = 0; j < 8; ++j) k.vzory[j] = static_cast<uint16_t>(0x1000 * (j + 1) + 0x34 + j);
    k.vzory[0] = 0x1234;
    k.registr_8 = 0x88;
    k.registr_9 = 0x99;
    k.registr_10 = {0xA1, 0xA2};
    const auto r = sestav_dotaz_zapisu(k);
    EXPECT_EQ(r[7], 0x12);  // high byte first
    EXPECT_EQ(r[8], 0x34);
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(r[7 + 2 * j], k.vzory[j] >> 8) << j;
        EXPECT_EQ(r[8 + 2 * j], k.vzory[j] & 0xFF) << j;
    }
    EXPECT_EQ(r[23], 0x00);
    EXPECT_EQ(r[24], 0x88);
    EXPECT_EQ(r[25], 0x00);
    EXPECT_EQ(r[26], 0x99);
    EXPECT_EQ(r[27], 0xA1);
    EXPECT_EQ(r[28], 0xA2);
    // Summing the finished frame works because its last two bytes are skipped.
    const uint16_t crc = vypocet_crc(r);
    EXPECT_EQ(r[29], crc & 0xFF);
    EXPECT_EQ(r[30], crc >> 8);
}

TEST(odpoved_platna, kontroluje_delku_adresu_a_crc) {
    const TModul k = karta_s_adresou(1);
    const bajty dobra = odpoved_cteni(1, {}, 2500, {});
    bajty zmeneny_crc = dobra;
    zmeneny_crc[DELKA_ODPOVEDI_CTENI - 1] ^= 0x01;
    bajty zmenena_data = dobra;
    // Byte 10 ends the second thermocouple word; the CRC stays as it was for the old data.
    zmenena_data[10] ^= 0x80;
    struct pripad {
        const char* co;
        bajty odpoved;
        bool platna;
    } pripady[] = {
        {"full read reply", dobra, true},
        {"exception reply", s_crc({0x01, 0x84, 0x02}), true},
        {"write echo", s_crc({0x01, 0x10, 0x00, 0x00, 0x00, 0x0B}), true},
        {"other function, same check", s_crc({0x01, 0x07, 0x00}), true},
        {"four bytes", bajty{0x01, 0x84, 0x41, 0x00}, false},
        {"nothing", bajty{}, false},
        {"other address", odpoved_cteni(2, {}, 2500, {}), false},
        {"CRC byte changed", zmeneny_crc, false},
        {"data byte changed", zmenena_data, false},
    };
    for (const auto& p : pripady) EXPECT_EQ(odpoved_platna(k, p.odpoved), p.platna) << p.co;
}

TEST(zpracuj_odpoved_cteni, dekoduje_pevne_pozice) {
    TModul k = karta_s_adresou(1);
    // Channel 0 receives 10000: the root 100 times 0.1586 gives 15.86.
    k.kalibrace[0].Konst = 0.1586;
    k.kalibrace[0].Multiplikace = 1;
    k.kalibrace[1].Konst = 0;
    k.kalibrace[1].Offset = 7.5;
    // The factor 3 must not scale the offset, or 22.5 would come out instead of 7.5.
    k.kalibrace[1].Multiplikace = 3;
    k.kalibrace[2].Konst = 2;
    k.kalibrace[2].Offset = 1;
    k.kalibrace[2].Multiplikace = 1;
    const std::array<int32_t, 8> uV{4096, -1000, 0, 1, INT32_MAX, INT32_MIN, 20644, -5};
    const bajty r = odpoved_cteni(1, uV, 0x09C4, {10000, 123456, -400});
    ASSERT_TRUE(zpracuj_odpoved_cteni(k, r));
    EXPECT_EQ(k.surove_hodnoty, uV);
    EXPECT_DOUBLE_EQ(k.studeny_konec, 25.00);
    EXPECT_NEAR(k.efektivni_hodnoty[0], 15.86, 1e-12);
    EXPECT_EQ(k.efektivni_hodnoty[1], 7.5);  // Konst 0 leaves the offset, whatever the input
    EXPECT_EQ(k.efektivni_hodnoty[2], 1.0);  // a negative reading counts as 0

    // Bytes as they stand on the wire.
    bajty b = r;
    b[3] = 0xFF, b[4] = 0xFF, b[5] = 0xFC, b[6] = 0x18;
    // The junction follows eight 4-byte words, at 3 + 32 = 35; 0xFFFF is 65535 hundredths.
    b[35] = 0xFF, b[36] = 0xFF;
    ASSERT_TRUE(zpracuj_odpoved_cteni(k, b));
    EXPECT_EQ(k.surove_hodnoty[0], -1000);
    EXPECT_DOUBLE_EQ(k.studeny_konec, 655.35);  // unsigned, never negative
}

TEST(zpracuj_odpoved_cteni, kratka_odpoved_nic_nemeni) {
    TModul k = karta_s_adresou(1);
    // Nonzero starting values make a partial decode visible, since the shortened reply below
    // carries zeros.
    k.surove_hodnoty[0] = 4096;
    k.studeny_konec = 25;
    k.efektivni_hodnoty[0] = 15.86;
    const TModul pred = k;
    // This exception passes odpoved_platna, so the decoder itself must refuse it by length.
    EXPECT_FALSE(zpracuj_odpoved_cteni(k, s_crc({0x01, 0x84, 0x02})));
    bajty zkracena = odpoved_cteni(1, {}, 0, {});
    zkracena.resize(MIN_DELKA_DEKODOVANI - 1);
    EXPECT_FALSE(zpracuj_odpoved_cteni(k, zkracena));
    EXPECT_EQ(k.surove_hodnoty, pred.surove_hodnoty);
    EXPECT_EQ(k.studeny_konec, pred.studeny_konec);
    EXPECT_EQ(k.efektivni_hodnoty, pred.efektivni_hodnoty);

    // 49 bytes are enough: the last channel's bytes end at position 48.
    bajty nejkratsi = odpoved_cteni(1, {77}, 100, {0, 0, 0});
    // Cutting 51 bytes to 49 removes just the CRC, which the decoder does not need.
    nejkratsi.resize(MIN_DELKA_DEKODOVANI);
    EXPECT_TRUE(zpracuj_odpoved_cteni(k, nejkratsi));
    EXPECT_EQ(k.surove_hodnoty[0], 77);
    EXPECT_DOUBLE_EQ(k.studeny_konec, 1.0);
}

}  // namespace
}  // namespace stanice
