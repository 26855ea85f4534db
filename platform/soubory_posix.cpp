#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/soubory.h"

namespace stanice {

namespace {

std::string slozka_souboru(const std::string& cesta) {
    auto lomitko = cesta.find_last_of('/');
    if (lomitko == std::string::npos) return ".";
    if (lomitko == 0) return "/";
    return cesta.substr(0, lomitko);
}

// Read-only in the sense of the old read-only attribute: nobody may write.
bool ma_pravo_zapisu(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

bool zapis_vse(int fd, const std::string& obsah) {
    const char* p = obsah.data();
    std::size_t zbyva = obsah.size();
    while (zbyva > 0) {
        ssize_t n = ::write(fd, p, zbyva);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        zbyva -= static_cast<std::size_t>(n);
    }
    return true;
}

// A file of a new name beside `cesta`, created by this call (O_EXCL, never through a
// link), with mode 0666 less the umask; -1 when none can be made.
int novy_docasny(const std::string& cesta, std::string& docasny) {
    static const char ZNAKY[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device nahoda;
    for (int pokus = 0; pokus < 100; ++pokus) {
        docasny = cesta + ".novy-";
        for (int i = 0; i < 6; ++i) docasny += ZNAKY[nahoda() % (sizeof ZNAKY - 1)];
        const int fd = ::open(docasny.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

std::string posix_soubory::pracovni_adresar() {
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf) == nullptr) return ".";
    return buf;
}

bool posix_soubory::existuje(const std::string& cesta) {
    struct stat st{};
    return ::stat(cesta.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> posix_soubory::precti(const std::string& cesta) {
    int fd = ::open(cesta.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string obsah;
    // Read straight into a buffer of the file's size: a large file then costs its
    // size once, not twice while the text grows.
    struct stat st{};
    std::size_t cekano = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) cekano = static_cast<std::size_t>(st.st_size);
    obsah.resize(cekano + 1);
    std::size_t precteno = 0;
    for (;;) {
        if (precteno == obsah.size()) obsah.resize(obsah.size() * 2 + 8192);
        ssize_t n = ::read(fd, obsah.data() + precteno, obsah.size() - precteno);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        precteno += static_cast<std::size_t>(n);
    }
    ::close(fd);
    obsah.resize(precteno);
    return obsah;
}

namespace {

// New file beside the target, flushed, renamed over the target (never through it:
// rename replaces whatever entry stands there), then the folder flushed.
bool nahrad(const std::string& cesta, const std::string& obsah, bool pres_odkaz) {
    // A new file gets what the process's umask leaves of rw for all, as any
    // program's new file: the units' UMask keeps settings from other users.
    bool zachovat_prava = false;
    mode_t prava = 0;
    struct stat st{};
    bool existoval = (pres_odkaz ? ::stat(cesta.c_str(), &st) : ::lstat(cesta.c_str(), &st)) == 0;
    if (existoval) {
        if (!S_ISREG(st.st_mode)) return false;
        // A read-only target stays untouched: a rename would replace it silently.
        // The mode bits decide, not access(2), which grants everything to root.
        if (!ma_pravo_zapisu(st) || ::access(cesta.c_str(), W_OK) != 0) return false;
        prava = st.st_mode & 07777;
        zachovat_prava = true;
    }
    std::string slozka = slozka_souboru(cesta);
    std::string docasny;
    const int fd = novy_docasny(cesta, docasny);
    if (fd < 0) return false;
    bool ok = zapis_vse(fd, obsah) && (!zachovat_prava || ::fchmod(fd, prava) == 0);
    // Root editing a file of the operator's account leaves it the operator's.
    if (ok && existoval && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()))
        (void)!::fchown(fd, st.st_uid, st.st_gid);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(docasny.c_str(), cesta.c_str()) == 0;
    if (!ok) {
        ::unlink(docasny.c_str());
        return false;
    }
    int dfd = ::open(slozka.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace

druh_polozky posix_soubory::druh(const std::string& cesta) {
    struct stat st{};
    if (::lstat(cesta.c_str(), &st) != 0) return druh_polozky::zadna;
    if (S_ISREG(st.st_mode)) return druh_polozky::soubor;
    if (S_ISDIR(st.st_mode)) return druh_polozky::slozka;
    if (S_ISLNK(st.st_mode)) return druh_polozky::odkaz;
    return druh_polozky::jina;
}

bool posix_soubory::zapis_nahrazenim(const std::string& cesta_zadana, const std::string& obsah) {
    // A link (a settings file kept elsewhere) stays a link: its target is replaced.
    std::string cesta = cesta_zadana;
    struct stat st{};
    if (::lstat(cesta.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char skutecna[PATH_MAX];
        if (::realpath(cesta.c_str(), skutecna) != nullptr) cesta = skutecna;
    }
    return nahrad(cesta, obsah, true);
}

bool posix_soubory::zapis_nahrazenim_bez_odkazu(const std::string& cesta, const std::string& obsah) {
    return druh(cesta) != druh_polozky::odkaz && nahrad(cesta, obsah, false);
}

bool posix_soubory::smaz(const std::string& cesta) {
    // A read-only file is kept, as the panel's file system always did.
    struct stat st{};
    if (::lstat(cesta.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    if (S_ISREG(st.st_mode) && !ma_pravo_zapisu(st)) return false;
    return ::unlink(cesta.c_str()) == 0;
}

std::vector<std::string> posix_soubory::seznam(const std::string& slozka) {
    std::vector<std::string> jmena;
    DIR* d = ::opendir(slozka.c_str());
    if (d == nullptr) return jmena;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        jmena.emplace_back(e->d_name);
    }
    ::closedir(d);
    return jmena;
}

}  // namespace stanice
