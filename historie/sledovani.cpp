#include "historie/sledovani.h"

#include <cmath>

#include "historie/kodovani.h"
#include "platform/cisla.h"

namespace stanice {

namespace {

double b(bool x) { return x ? 1 : 0; }

std::string hodnota(double x) { return std::isnan(x) ? std::string() : obecny_tvar(x, '.'); }

}  // namespace

const std::array<sledovana_polozka, POCET_POLOZEK>& sledovane_polozky() {
    using D = druh_udalosti;
    static const std::array<sledovana_polozka, POCET_POLOZEK> polozky = {{
        {"SP_ruc", D::zadana},
        {"SP_automat", D::zadana},
        {"SP_automat_standby", D::zadana},
        {"SP_sus", D::parametr},
        {"T_prah_dif", D::parametr},
        {"AL_dif_plus", D::parametr},
        {"AL_dif_minus", D::parametr},
        {"Havarijni_eplota", D::parametr},
        {"Bezpecnostni_cas_ALL", D::parametr},
        {"OSC_dif_plus", D::parametr},
        {"OSC_dif_minus", D::parametr},
        {"OFFSET", D::parametr},
        {"ZESILENI", D::parametr},
        {"Max_P_rampa", D::parametr},
        {"Max_P_provoz", D::parametr},
        {"Poz_P", D::parametr},
        {"konstantni_vykon", D::parametr},
        {"Rampa", D::parametr},
        {"TIME_VYDRZE", D::parametr},
        {"P_zap", D::parametr},
        {"I_zap", D::parametr},
        {"D_zap", D::parametr},
        {"P_Gain", D::parametr},
        {"I_Time", D::parametr},
        {"D_Time", D::parametr},
        {"PID_max_hodnota", D::parametr},
        {"Vykon_telesa", D::parametr},
        {"AUTOLADENI", D::parametr},
        {"T_smycka", D::parametr},
        {"NAHRADNI_VYKON", D::parametr},
        {"REFERENCNI_ZONA", D::parametr},
        {"JEN_MERENI", D::parametr},
        // The protections acting: the loop cut, the substitute power running.
        {"smycka_prerusena", D::parametr},
        {"nahradni_vykon_bezi", D::parametr},
    }};
    return polozky;
}

// The values of the table above, in its order; read field by field, as a call
// per field costs the cycle more than the whole comparison.
std::array<double, POCET_POLOZEK> hodnoty_polozek(const regulatory& r) {
    return {
        r.SP_ruc,
        double(r.SP_automat),
        double(r.SP_automat_standby),
        r.SP_sus,
        r.T_prah_dif,
        r.AL_dif_plus,
        r.AL_dif_minus,
        r.Havarijni_eplota,
        r.Bezpecnostni_cas_ALL,
        r.OSC_dif_plus,
        r.OSC_dif_minus,
        r.OFFSET,
        r.ZESILENI,
        double(r.Max_P_rampa),
        double(r.Max_P_provoz),
        double(r.Poz_P),
        b(r.konstantni_vykon),
        r.Rampa,
        r.TIME_VYDRZE,
        b(r.P_zap),
        b(r.I_zap),
        b(r.D_zap),
        r.P_Gain,
        r.I_Time,
        r.D_Time,
        r.PID_max_hodnota,
        r.Vykon_telesa,
        b(r.AUTOLADENI),
        double(r.T_smycka),
        b(r.NAHRADNI_VYKON),
        double(r.REFERENCNI_ZONA),
        b(r.JEN_MERENI),
        b(r.smycka_prerusena),
        b(r.nahradni_vykon_bezi),
    };
}

void sledovani_zmen::sejmi(const model& m, bool linka_otevrena, snimek& s) {
    for (int z = 1; z <= POCET_ZON; ++z) {
        const regulatory& r = m.zona(z);
        stav_zony& st = s.zony[z - 1];
        st.cidlo = r.stav_cidla;
        st.alarm = r.stav_alarmu;
        st.rezim = r.REZIM;
        st.havarie = r.havarie;
        st.porucha_telesa = r.porucha_telesa;
        st.polozky = hodnoty_polozek(r);
    }
    s.program = m.aplikace.aktualni_program;
    s.porucha_linky = linka_otevrena && m.aplikace.porucha_euromap;
    for (int k = 0; k < POCET_KARET; ++k) s.karta_mlci[k] = m.sbernice_bezi && m.karty[k].zastarale;
}

void sledovani_zmen::zacni(const model& m, bool linka_otevrena) {
    sejmi(m, linka_otevrena, snimky_[posledni_]);
    zacato_ = true;
}

void sledovani_zmen::zdroj_zacina(zdroj_zmeny zdroj, int zona, int uroven) {
    operator_& o = zona > 0 ? dialog_ : servis_;
    if (zona > 0) zona_dialogu_ = zona;
    o = {true, false, zdroj, uroven};
}

void sledovani_zmen::zdroj_konci(int zona) {
    operator_& o = zona > 0 ? dialog_ : servis_;
    if (o.aktivni) o.konci = true;
}

const sledovani_zmen::operator_* sledovani_zmen::operator_zony(int zona) const {
    if (dialog_.aktivni && zona == zona_dialogu_) return &dialog_;
    if (servis_.aktivni) return &servis_;
    return nullptr;
}

void sledovani_zmen::porovnej(const model& m, bool linka_otevrena, int64_t cas_ms, std::vector<udalost>& udalosti) {
    if (!zacato_) {
        zacni(m, linka_otevrena);
        return;
    }
    snimek& ted = snimky_[1 - posledni_];
    const snimek& drive = snimky_[posledni_];
    sejmi(m, linka_otevrena, ted);
    auto pridej = [&](int zona, druh_udalosti druh, std::string polozka, std::string stara, std::string nova,
                      zdroj_zmeny zdroj, int uroven) {
        udalosti.push_back({cas_ms, zona, druh, std::move(polozka), std::move(stara), std::move(nova), zdroj, uroven});
    };

    const bool novy_program = ted.program != drive.program;
    if (novy_program) {
        const operator_* o = servis_.aktivni ? &servis_ : nullptr;
        pridej(0, druh_udalosti::program_nacten, "", drive.program, ted.program,
               o ? o->zdroj : zdroj_zmeny::soubor, o ? o->uroven : 0);
    }

    const auto& polozky = sledovane_polozky();
    for (int z = 1; z <= POCET_ZON; ++z) {
        const stav_zony& a = drive.zony[z - 1];
        const stav_zony& n = ted.zony[z - 1];
        const operator_* o = operator_zony(z);
        // Values the operator sets: his source, else the file just loaded.
        auto zdroj_obsluhy = [&](zdroj_zmeny jinak) {
            if (novy_program) return std::pair{zdroj_zmeny::soubor, 0};
            if (o) return std::pair{o->zdroj, o->uroven};
            return std::pair{jinak, 0};
        };
        // A state's first evaluation (from 0) is told only when it is not the good one.
        auto stav = [&](druh_udalosti d, double stara, double nova, double dobra) {
            if (stara == nova || (stara == 0 && nova == dobra)) return;
            pridej(z, d, "", hodnota(stara), hodnota(nova), zdroj_zmeny::regulator, 0);
        };
        stav(druh_udalosti::cidlo, a.cidlo, n.cidlo, CIDLO_PLATNE);
        // A zone that is off is judged against a set point of 0 and would fill the
        // log with bands it never had; the emergency temperature counts always.
        const bool zapnuta = a.rezim != VYPNUTO || n.rezim != VYPNUTO;
        const bool havarijni = a.alarm >= ALARM_HAVARIJNI_TEPLOTA || n.alarm >= ALARM_HAVARIJNI_TEPLOTA;
        if (zapnuta || havarijni) stav(druh_udalosti::alarm, a.alarm, n.alarm, ALARM_V_PASMU);
        stav(druh_udalosti::havarie, b(a.havarie), b(n.havarie), 0);
        stav(druh_udalosti::porucha_telesa, b(a.porucha_telesa), b(n.porucha_telesa), 0);

        if (a.rezim != n.rezim) {
            // Between VYPNUTO and AUTOMATICKY the machine's enable decides; the
            // special modes end by themselves.
            const bool strojem = (a.rezim == VYPNUTO || a.rezim == AUTOMATICKY) &&
                                 (n.rezim == VYPNUTO || n.rezim == AUTOMATICKY);
            const auto [zdroj, uroven] = zdroj_obsluhy(strojem ? zdroj_zmeny::stroj : zdroj_zmeny::regulator);
            pridej(z, druh_udalosti::rezim, "REZIM", hodnota(a.rezim), hodnota(n.rezim), zdroj, uroven);
        }
        for (std::size_t i = 0; i < POCET_POLOZEK; ++i) {
            const double stara = a.polozky[i], nova = n.polozky[i];
            if (stara == nova || (std::isnan(stara) && std::isnan(nova))) continue;
            const std::string jmeno = polozky[i].jmeno;
            // The machine writes its automatic set points whoever has a dialog open;
            // auto-tuning writes the PID values.
            const bool strojove = jmeno.rfind("SP_automat", 0) == 0;
            const auto [zdroj, uroven] = strojove && !novy_program ? std::pair{zdroj_zmeny::stroj, 0}
                                                                   : zdroj_obsluhy(zdroj_zmeny::regulator);
            pridej(z, polozky[i].druh, jmeno, hodnota(stara), hodnota(nova), zdroj, uroven);
        }
    }

    if (ted.porucha_linky != drive.porucha_linky)
        pridej(0, ted.porucha_linky ? druh_udalosti::linka_porucha : druh_udalosti::linka_obnovena, "", "", "",
               zdroj_zmeny::regulator, 0);
    for (int k = 0; k < POCET_KARET; ++k)
        if (ted.karta_mlci[k] != drive.karta_mlci[k])
            pridej(0, ted.karta_mlci[k] ? druh_udalosti::karta_mlci : druh_udalosti::karta_odpovida,
                   "karta " + std::to_string(k + 1), "", "", zdroj_zmeny::regulator, 0);

    posledni_ = 1 - posledni_;
    for (operator_* o : {&dialog_, &servis_})
        if (o->konci) *o = {};
}

vzorek_trendu sledovani_zmen::vzorek(const model& m, int64_t cas_s) {
    vzorek_trendu v;
    v.cas_s = cas_s;
    for (int z = 1; z <= POCET_ZON; ++z) {
        const regulatory& r = m.zona(z);
        const int32_t cidlo = r.stav_cidla;
        const bool platne = cidlo != CIDLO_PRERUSENE && cidlo != CIDLO_PREPOLOVANE;
        v.T[z - 1] = platne ? na_desetiny(r.T_skutecna) : BEZ_HODNOTY;
        v.SP[z - 1] = na_desetiny(r.SP_aktualni);
        v.P[z - 1] = na_procenta(r.P_vystup);
    }
    return v;
}

}  // namespace stanice
