#pragma once
// Port factories of the operator program.
#include <memory>
#include <string>

#include "platform/seriovy_port.h"

namespace stanice {

// A factory whose ports never open: every open raises chyba_portu, as a port that
// does not exist on this machine would.
class odmitajici_tovarna final : public tovarna_portu {
public:
    std::unique_ptr<seriovy_port> vytvor() override;
};

// Stands in for a factory that can only be made later: the real one needs the
// port map of the application record, which exists only inside the station that
// is given this factory (and the links make their port objects right then). A
// port from here becomes a port of `cil` at its first open; before `cil` is set,
// opening fails as on a machine without the port.
//
// The real port is made by the open, on the thread that opens (the main thread,
// while the link that uses the port is stopped), so the link's thread, started
// afterwards, sees it complete.
class odlozena_tovarna final : public tovarna_portu {
public:
    std::unique_ptr<seriovy_port> vytvor() override;
    std::unique_ptr<tovarna_portu> cil;
};

}  // namespace stanice
