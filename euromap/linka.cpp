#include "euromap/linka.h"

namespace stanice {

linka_euromap::linka_euromap(model& m, hodiny& h, tovarna_portu& porty)
    : m_(m), h_(h), porty_(porty), ComPort2_(porty.vytvor()) {}

linka_euromap::~linka_euromap() {
    zastav_vlakno();
    zavri_port();
}

void linka_euromap::nastav_jmeno_portu(const std::string& jmeno) {
    if (jmeno != jmeno_portu_ && ComPort2_->pripojen()) ComPort2_->zavri();
    jmeno_portu_ = jmeno;
}

void linka_euromap::otevri_port() { ComPort2_->otevri(jmeno_portu_, nastaveni_portu{9600, parita::suda}); }

bool linka_euromap::port_otevren() const { return ComPort2_->pripojen(); }

void linka_euromap::spust_vlakno() {
    if (vlakno_.joinable()) vlakno_.join();
    m_.aplikace.euromap_bezi = true;
}

void linka_euromap::zastav_vlakno() {
    m_.aplikace.euromap_bezi = false;
    if (vlakno_.joinable()) vlakno_.join();
}

void linka_euromap::zavri_port() { ComPort2_->zavri(); }

}  // namespace stanice
