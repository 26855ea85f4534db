#pragma once
// The machine link: its port (9600 Bd, even parity) and its receive thread.
#include <memory>
#include <string>
#include <thread>

#include "app/model.h"
#include "platform/hodiny.h"
#include "platform/seriovy_port.h"

namespace stanice {

class linka_euromap {
public:
    linka_euromap(model& m, hodiny& h, tovarna_portu& porty);
    ~linka_euromap();
    linka_euromap(const linka_euromap&) = delete;
    linka_euromap& operator=(const linka_euromap&) = delete;

    // Names the port "COM" + n; an open port whose name changes is closed.
    void nastav_jmeno_portu(const std::string& jmeno);
    // Opens the port under its name; does nothing when it is open. Throws chyba_portu.
    void otevri_port();
    bool port_otevren() const;
    // Sets euromap_bezi and starts a receive thread; a previous thread, whose flag
    // has been cleared, is joined first, so that only one ever runs.
    void spust_vlakno();
    // Clears euromap_bezi and waits for the thread to end.
    void zastav_vlakno();
    void zavri_port();

private:
    model& m_;
    hodiny& h_;
    tovarna_portu& porty_;
    std::unique_ptr<seriovy_port> ComPort2_;
    std::string jmeno_portu_;
    std::thread vlakno_;
};

}  // namespace stanice
