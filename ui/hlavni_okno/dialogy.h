#pragma once
// Plugs the password gate and the zone dialog into the main window's seams.
#include "ui/zalozky/zalozky.h"

namespace stanice {

class TForm1;

// Opens a fresh notebook of the pages in `stranky` above the main window, without
// blocking it, and makes it the window's PagesDlg. The password gate calls this
// each time it accepts a service password.
TPagesDlg* otevri_zalozky(TForm1& okno, const viditelne_zalozky& stranky);

// "SERVIS" and "Aktuální I[A]" open the password gate; what the password grants
// opens: a service notebook of the granted pages (otevri_zalozky), or the current
// measurement (the window's mereni_proudu). A touched zone display opens the zone dialog; its "PID"
// asks the same gate. Both use the window's keyboard and the passwords read at
// start-up.
void pripoj_dialogy(TForm1& okno);

}  // namespace stanice
