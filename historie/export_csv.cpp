#include "historie/export_csv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <streambuf>
#include <string_view>

#include "historie/kodovani.h"
#include "platform/cisla.h"
#include "platform/ini_soubor.h"

namespace stanice {

namespace {

const char* const BOM = "\xEF\xBB\xBF";
const char* const KONEC = "\r\n";
constexpr char ODDELOVAC = ',';

std::string desetinne(int16_t x) { return x == BEZ_HODNOTY ? std::string() : obecny_tvar(x / 10.0, ODDELOVAC); }

// A text a spreadsheet would take for a formula (or, after a tab or CR, as the
// start of one) is written as text with a leading apostrophe; a number stays a
// number, a negative one too.
std::string bez_vzorce(const std::string& s) {
    if (s.empty() || std::string_view("=+-@\t\r").find(s.front()) == std::string_view::npos) return s;
    if (!je_mezera_ini(s.back()) && desetinne_z_textu(s)) return s;
    return "'" + s;
}

// A text field that holds a separator, a quote or a line break goes in quotes.
std::string pole_csv(const std::string& text) {
    const std::string s = bez_vzorce(text);
    if (s.find_first_of(";\"\r\n") == std::string::npos) return s;
    std::string o = "\"";
    for (char c : s) {
        if (c == '"') o += '"';
        o += c;
    }
    return o + '"';
}

// The temporary file written through its descriptor: opened by this export alone
// (O_EXCL, never through a link), so nothing the stick holds can redirect it.
class zapis_do_souboru final : public std::streambuf {
public:
    explicit zapis_do_souboru(int fd) : fd_(fd) { setp(buf_, buf_ + sizeof buf_); }
    bool chyba() const { return chyba_; }

protected:
    int_type overflow(int_type c) override {
        if (!vyprazdni()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return vyprazdni() ? 0 : -1; }

private:
    bool vyprazdni() {
        const char* p = pbase();
        while (p < pptr() && !chyba_) {
            const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) chyba_ = true;
            else p += n;
        }
        setp(buf_, buf_ + sizeof buf_);
        return !chyba_;
    }

    int fd_;
    char buf_[1 << 16];
    bool chyba_ = false;
};

}  // namespace

std::string mistni_cas(int64_t cas_s) {
    const std::time_t t = static_cast<std::time_t>(cas_s);
    std::tm m{};
    localtime_r(&t, &m);
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &m);
    return std::string(text, n);
}

int64_t pis_trendy_csv(databaze_historie& db, const pozadavek_exportu& p, std::ostream& o, const postup_exportu& postup) {
    o << BOM << "Čas";
    for (int z : p.zony) o << ";Zóna " << z << " T[°C];Zóna " << z << " žádaná[°C];Zóna " << z << " P[%]";
    o << KONEC;
    int64_t radku = 0;
    bool zruseno = false;
    const double rozsah = static_cast<double>(std::max<int64_t>(1, p.do_s - p.od_s));
    std::string radek;
    db.cti_trendy(p.od_s, p.do_s, [&](const vzorek_trendu& v) {
        radek = mistni_cas(v.cas_s);
        for (int z : p.zony) {
            if (z < 1 || z > POCET_ZON) continue;
            radek += ';';
            radek += desetinne(v.T[z - 1]);
            radek += ';';
            radek += desetinne(v.SP[z - 1]);
            radek += ';';
            radek += std::to_string(v.P[z - 1]);
        }
        o << radek << KONEC;
        ++radku;
        if (postup && radku % 600 == 0 && !postup((v.cas_s - p.od_s) / rozsah)) zruseno = true;
        return !zruseno;
    });
    if (zruseno || (postup && !postup(1.0))) return -1;
    return radku;
}

int64_t pis_udalosti_csv(databaze_historie& db, const pozadavek_exportu& p, std::ostream& o, const postup_exportu& postup) {
    o << BOM << "Čas;Zóna;Druh;Položka;Původní;Nová;Zdroj" << KONEC;
    std::vector<udalost> v = db.cti_udalosti(p.od_s * 1000, p.do_s * 1000 + 999, p.zona_udalosti, p.druhy, SIZE_MAX >> 1);
    int64_t radku = 0;
    for (auto it = v.rbegin(); it != v.rend(); ++it) {
        const udalost& u = *it;
        o << mistni_cas(u.cas_ms / 1000) << ';' << (u.zona ? std::to_string(u.zona) : "") << ';'
          << pole_csv(nazev_druhu(u.druh)) << ';' << pole_csv(u.polozka) << ';'
          << pole_csv(text_hodnoty(u.druh, u.stara, ODDELOVAC)) << ';'
          << pole_csv(text_hodnoty(u.druh, u.nova, ODDELOVAC)) << ';' << pole_csv(nazev_zdroje(u.zdroj, u.uroven))
          << KONEC;
        ++radku;
        if (postup && radku % 1000 == 0 && !postup(static_cast<double>(radku) / static_cast<double>(v.size())))
            return -1;
    }
    if (postup && !postup(1.0)) return -1;
    return radku;
}

vysledek_exportu exportuj(const std::string& databaze, const std::string& slozka, co_exportovat co,
                          const pozadavek_exportu& p, const postup_exportu& postup, int64_t ted_s) {
    namespace fs = std::filesystem;
    vysledek_exportu r;
    std::error_code ec;
    fs::create_directories(slozka, ec);
    const std::time_t t = static_cast<std::time_t>(ted_s);
    std::tm m{};
    localtime_r(&t, &m);
    char jmeno[64];
    std::strftime(jmeno, sizeof jmeno, co == co_exportovat::trendy ? "trendy_%Y%m%d_%H%M%S.csv" : "udalosti_%Y%m%d_%H%M%S.csv", &m);
    r.soubor = slozka + "/" + jmeno;
    const std::string docasny = std::string(jmeno) + ".part";
    // The folder is the stick's root: a link there could lead the export anywhere
    // the station may write (its settings), so it is refused, not followed.
    const int dfd = ::open(slozka.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dfd < 0) {
        const int chyba = errno;
        struct stat st{};
        const bool odkaz = ::lstat(slozka.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        r.chyba = slozka + (odkaz ? ": the export folder is a link" : ": " + std::string(std::strerror(chyba)));
        return r;
    }
    int fd = -1;
    bool vytvoren = false;
    try {
        databaze_historie db(databaze, true);
        fd = ::openat(dfd, docasny.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) throw chyba_historie(slozka + "/" + docasny + ": " + std::strerror(errno));
        vytvoren = true;
        zapis_do_souboru buf(fd);
        std::ostream o(&buf);
        r.radku = co == co_exportovat::trendy ? pis_trendy_csv(db, p, o, postup) : pis_udalosti_csv(db, p, o, postup);
        o.flush();
        if (!o || buf.chyba() || ::fsync(fd) != 0) throw chyba_historie(slozka + "/" + docasny + ": write failed");
        const int zavreno = ::close(fd);
        fd = -1;
        if (zavreno != 0) throw chyba_historie(slozka + "/" + docasny + ": write failed");
        if (r.radku < 0) {
            ::unlinkat(dfd, docasny.c_str(), 0);
            ::close(dfd);
            r.chyba = "cancelled";
            return r;
        }
        // A rename replaces whatever entry bears the final name, a link included.
        if (::renameat(dfd, docasny.c_str(), dfd, jmeno) != 0)
            throw chyba_historie(r.soubor + ": " + std::strerror(errno));
        ::fsync(dfd);
        r.ok = true;
    } catch (const std::exception& e) {
        if (fd >= 0) ::close(fd);
        if (vytvoren) ::unlinkat(dfd, docasny.c_str(), 0);
        r.chyba = e.what();
    }
    ::close(dfd);
    return r;
}

}  // namespace stanice
