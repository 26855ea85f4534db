#pragma once
// Recipes: parameter files of folder regulatory listed, loaded, saved under a
// name and deleted, for the notebook's page APLIKACE. Every function asks and
// tells through the operator messages and refuses (error box "CHYBA!!!") a name
// that would lead out of folder regulatory, or that is a symbolic link there. A
// loaded file that is no parameter file gets its error box (the zones then hold
// the defaults).
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/hlaseni.h"
#include "platform/soubory.h"
#include "settings/parametry_regulatoru.h"

namespace stanice {

// Every entry of folder regulatory whose name ends in ".ini" in any case, with
// the case it has on disk, in the order the file system returns them.
std::vector<std::string> seznam_programu(souborovy_system& soubory, const std::string& adresar);

// A click on a list entry: asks "CHCETE OPRAVDU NAČÍST SOUBOR   <name>  ?", on Yes
// reads the file into all zones (aktualni_program := jmeno). True when read.
bool nacti_program(model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni, const std::string& jmeno);

// A quick button in load mode: reads `popis` + ".INI" without a question, or tells
// "SOUBOR S TÍMHLE JMÉNEM NEXITUJE!!!" when there is no such file.
bool nacti_program_tlacitkem(model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni,
                             const std::string& popis);

// Saves the parameters of all zones as `text` + ".INI" (the entered name, or a
// quick button's caption). Empty text: nothing. A text that aplikace.ini could not
// keep as a quick button's caption (blanks around it, wrapped in quotes) is
// refused like a name that leads out of the folder. An existing file of that name in
// any case is overwritten only after "SOUBOR S TÍMHLE JMÉNEM JIŽ EXITUJE. CHCETE
// JEJ PŘEPSAT???" is answered Yes. True when the file was written.
bool uloz_program(model& m, souborovy_system& soubory, hlaseni_operatorovi& hlaseni, const std::string& text,
                  const postup_zapisu& postup = {});

// Deletes the selected file after asking; regulatory.ini (any case) is refused
// with "SOUBOR  REGULATORY.INI NELZE SMAZAT???  ". aktualni_program is kept even
// when it names the deleted file. True when a file was deleted; a file that was
// confirmed but could not be deleted (gone meanwhile, read-only folder) gets the
// error box "SOUBOR <jmeno> NELZE SMAZAT!!!".
bool smaz_program(const std::string& adresar, souborovy_system& soubory, hlaseni_operatorovi& hlaseni,
                  const std::string& jmeno);

}  // namespace stanice
