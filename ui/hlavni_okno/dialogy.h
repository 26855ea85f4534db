#pragma once
// Plugs the password gate and the zone dialog into the main window's seams.
namespace stanice {

class TForm1;

// "SERVIS" and "Aktuální I[A]" open the password gate; what the password grants
// opens: a service notebook of the granted pages (otevri_zalozky), or the current
// measurement (the window's mereni_proudu). A touched zone display opens the zone dialog; its "PID"
// asks the same gate. Both use the window's keyboard and the passwords read at
// start-up.
void pripoj_dialogy(TForm1& okno);

}  // namespace stanice
