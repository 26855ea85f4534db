#include "modbus/sbernice.h"

namespace stanice {

sbernice_modbus::sbernice_modbus(model& m, hodiny& h, tovarna_portu& porty) : m_(m), h_(h), porty_(porty) {}

sbernice_modbus::~sbernice_modbus() { zastav_modbus(); }

void sbernice_modbus::spust_modbus(const std::string& port) {
    zastav_modbus();
    port_modbus_ = porty_.vytvor();
    port_modbus_->otevri(port, nastaveni_portu{115200, parita::zadna});
}

void sbernice_modbus::zastav_modbus() {
    modbus_bezi_ = false;
    if (vlakno_.joinable()) vlakno_.join();
    if (port_modbus_) port_modbus_->zavri();
}

bool sbernice_modbus::bezi() const { return modbus_bezi_; }

}  // namespace stanice
