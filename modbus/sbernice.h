#pragma once
// The card bus: its port, its seven card records and its polling thread.
#include <memory>
#include <string>
#include <thread>

#include "app/model.h"
#include "platform/hodiny.h"
#include "platform/seriovy_port.h"

namespace stanice {

class sbernice_modbus {
public:
    sbernice_modbus(model& m, hodiny& h, tovarna_portu& porty);
    ~sbernice_modbus();
    sbernice_modbus(const sbernice_modbus&) = delete;
    sbernice_modbus& operator=(const sbernice_modbus&) = delete;

    // Opens `port` ("COM" + n) at 115200 Bd and starts the polling thread.
    // A port that cannot be opened throws chyba_portu; no thread is started.
    void spust_modbus(const std::string& port);
    // Ends the polling thread, then closes the port. Safe to call when stopped.
    void zastav_modbus();
    bool bezi() const;

private:
    model& m_;
    hodiny& h_;
    tovarna_portu& porty_;
    std::unique_ptr<seriovy_port> port_modbus_;
    std::thread vlakno_;
    sdilene<bool> modbus_bezi_;
};

}  // namespace stanice
