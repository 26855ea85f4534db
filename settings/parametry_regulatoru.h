#pragma once
// Controller parameter files in folder "regulatory": regulatory.ini and recipes.
// A file name is looked up without regard to case, as the panel's file system
// always did: "FORMA1.INI" finds forma1.ini and saving replaces that file.
#include <functional>
#include <optional>
#include <string>

#include "model/model.h"
#include "platform/hlaseni.h"
#include "platform/soubory.h"

namespace stanice {

// Error box for a name that would lead out of folder regulatory.
inline constexpr const char* NEPLATNE_JMENO_PROGRAMU =
    "NEPLATNÉ JMÉNO SOUBORU!!! JMÉNO NESMÍ OBSAHOVAT \"/\", \"\\\", \"..\" ANI ŘÍDICÍ ZNAKY!!!";

// A name that stays inside folder regulatory: not empty, no path separator, no
// "..", no control character or NUL.
bool platne_jmeno_programu(const std::string& jmeno);

// Error box for a name of folder regulatory that is a symbolic link: refused like a
// name with a separator, since a file read, replaced or deleted through it would lie
// outside the folder.
std::string text_odkazu_programu(const std::string& jmeno);

// What stands in folder regulatory under `jmeno`, in any case: a link when any entry
// of that name is one, else a file when one is, else the first entry's kind;
// zadna when there is nothing of that name or the name is not valid.
druh_polozky druh_programu(souborovy_system& soubory, const std::string& adresar, const std::string& jmeno);

// Whether `jmeno` may name a file of folder regulatory: a valid name that is no
// symbolic link there. Otherwise the error box and false, before anything is asked.
bool over_program(souborovy_system& soubory, hlaseni_operatorovi& hlaseni, const std::string& adresar,
                  const std::string& jmeno);

// The name of file `jmeno` in folder regulatory as it is on disk (the exact name
// first, else the first entry that differs only in case); nothing when there is
// no such file, the name is not valid or it is a link.
std::optional<std::string> najdi_program(souborovy_system& soubory, const std::string& adresar,
                                         const std::string& jmeno);

// Whether parameter file `jmeno` exists in folder regulatory of `adresar`.
bool program_existuje(souborovy_system& soubory, const std::string& adresar, const std::string& jmeno);

// Reads all 56 zone sections of file `jmeno` in folder regulatory, then
// aktualni_program := jmeno. A file that cannot be read (missing, not a file, not
// text, none of the REGULATOR_n sections) and a name that is not valid or is a link
// are refused: false, and nothing changes, aktualni_program included. Values
// outside the limits of meze_parametru.h are brought to the nearest limit; a REZIM
// of 4 or 5 (heater test, auto-tuning) reads as VYPNUTO.
bool cteni_regulatoru_z_ini(model& m, souborovy_system& soubory, const std::string& jmeno);

// The same at a recipe load and "Zapnout podle programu": a refused file gets the
// error box "SOUBOR <jmeno> NELZE NAČÍST!!! NASTAVENÍ REGULÁTORŮ SE NEMĚNÍ!!!", a
// refused name its own box.
bool cteni_regulatoru_z_ini(model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni,
                            const std::string& jmeno);

// Start-up's read of regulatory.ini (the caller has seen that the file is there):
// one that holds no parameters gets an error box naming it and the zones run on the
// defaults, VYPNUTO. False then.
bool cteni_regulatoru_pri_spusteni(model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni);

// Every zone takes the parameter file's defaults, as from a file without its keys.
void vychozi_nastaveni_regulatoru(model& m);

// The REZIM a file keeps for the zone: during a heater test or an auto-tuning
// experiment the mode it had before, never 4 or 5.
int32_t rezim_k_ulozeni(const regulatory& r);

// "ZKOPÍROVAT": `cil` takes the settings that a parameter file holds for a zone,
// REZIM excepted, and nothing else: no measured value, no state of its controller or
// of its supervision, nothing the machine sets.
void zkopiruj_nastaveni_zony(const regulatory& zdroj, regulatory& cil);

// Progress of the whole-file writer: called with each zone number after that
// zone's keys, then with 0 when the writer ends (written or not).
using postup_zapisu = std::function<void(int zona)>;

// Writes all keys of all 56 zones into file `jmeno` of folder regulatory;
// aktualni_program := jmeno once the file is written, and only then. "regulatory.ini" (any case) is
// refused with the notice "SOUBOR  REGULATORY.INI NELZE PŘEPSAT???  ". True when
// the file was written.
bool zapis_regulatoru_do_ini(model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni,
                             const std::string& jmeno, const postup_zapisu& postup = {});

// The zone dialog's "ULOŽIT" of the PID page: the PID constants, the calibration
// and the three term switches of zone `zona` into the current program, whatever
// its name (the one way regulatory.ini changes).
bool uloz_pid_zony(const model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni, int zona);

// Closing the zone dialog: while DALKOVE, SP_ruc, REZIM and Poz_P of zone `zona`
// into the current program unless that is regulatory.ini. True when nothing had
// to be written or the write succeeded.
bool uloz_zonu_pri_zavreni(const model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni, int zona);

}  // namespace stanice
