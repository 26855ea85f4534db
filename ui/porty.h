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
// port map of the application record, which the cycle's owner creates after it
// was given this factory. Until `cil` is set, ports refuse to open.
class odlozena_tovarna final : public tovarna_portu {
public:
    std::unique_ptr<seriovy_port> vytvor() override;
    std::unique_ptr<tovarna_portu> cil;
};

}  // namespace stanice
