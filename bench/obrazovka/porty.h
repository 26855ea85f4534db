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

}  // namespace stanice
