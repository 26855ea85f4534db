#pragma once
// The station's spine: start-up, the once-a-second cycle, the communication
// restart and the shutdown, all on the main thread. The GUI and the headless host
// each own one instance and drive it from their one-second timer.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/model.h"
#include "app/obrazovka.h"
#include "euromap/linka.h"
#include "historie/historie.h"
#include "modbus/sbernice.h"
#include "mqtt/spojeni_mqtt.h"
#include "platform/hlaseni.h"
#include "platform/hodiny.h"
#include "platform/seriovy_port.h"
#include "platform/soubory.h"

namespace stanice {

// The platform pieces the logic reaches through interfaces.
struct prostredi {
    hodiny& cas;
    hlaseni_operatorovi& hlaseni;
    souborovy_system& soubory;
    tovarna_portu& porty;
    obrazovka& obr;
};

inline constexpr int HRANICE_WATCHDOGU = 30;  // seconds of silence before the link counts as failed
inline constexpr int SUSENI_VYPNUTO_S = 1800;
inline constexpr int SUSENI_ZAPNUTO_S = 20;
inline constexpr double SUSENI_MIN_TEPLOTA = 60.0;
inline constexpr double SUSENI_KONEC_TEPLOTA = 150.0;
inline constexpr uint32_t RESTART_CEKANI_LINKY_MS = 2000;
inline constexpr uint32_t RESTART_CEKANI_SBERNICE_MS = 500;
inline constexpr uint32_t UKONCENI_CEKANI_MS = 1500;

class rizeni {
public:
    explicit rizeni(prostredi p);
    ~rizeni();
    rizeni(const rizeni&) = delete;
    rizeni& operator=(const rizeni&) = delete;

    // Start-up steps 1-10 (the caller enables its one-second timer afterwards).
    // False when a settings file was missing: the program is to end once start-up
    // has run to its end.
    bool spusteni();
    // Start-up's start of the two links (false), on the calling thread; or the
    // notebook's restart (true), which runs on a thread of its own while the cycle
    // goes on: the heat off and the bus stopped, the link stopped, the waits, then
    // both links started again. A restart asked for while one runs is not started.
    // Each link starts whether or not the other's port opens.
    void restart_komunikace(bool restart);
    // Whether a restart runs. A restart whose thread is through is ended here (its
    // failure boxes are shown here, so not from within the cycle); the programs
    // call it after each cycle, the notebook while it waits.
    bool restart_bezi();
    // Waits until a running restart has ended, then ends it as above.
    void pockej_na_restart();
    void inicializace_promennych();
    void Po_sekunde();
    void casovace();
    void povol_automat();
    void klik_chod();
    // Shutdown order: a running restart is waited for; the cycle makes no further
    // pass; the heat off and the bus stopped; then the link. No file is written.
    void ukonceni();

    bool ukoncit_program() const { return ukoncit_; }

    // The history in adresar/historie.db, settings from [HISTORIE] of aplikace.ini:
    // the programs call it after start-up (tests run without one). From then on
    // each cycle feeds it and the shutdown closes it. Nothing when it is off.
    void spust_historii(uint32_t perioda_potvrzeni_ms = 10000);
    historie* hist() { return historie_.get(); }

    // The plant-data link from [MQTT] of aplikace.ini (nothing when the section is
    // absent): spust_historii starts it first, so that the start-up event goes out
    // too; tests may start it alone. From then on each cycle hands it a snapshot
    // and the shutdown says goodbye after the history's last event.
    void spust_mqtt(volby_vysilace v = {});
    spojeni_mqtt* mqtt() { return mqtt_.get(); }

    model m;
    sbernice_modbus modbus;
    linka_euromap euromap;

private:
    // One start of the two links, with the settings copied on the main thread.
    struct start_komunikace {
        int32_t EUROMAP_COM = 0;
        int32_t REGULATORY_COM = 0;
        adresy_sbernice adresy;
        bool linka_selhala = false;
        bool sbernice_selhala = false;
    };
    void priprav_start(bool restart);
    void spust_linky(start_komunikace& s);
    void dokonci_start();
    void dokonci_restart();
    bool linka_otevrena() const;
    void rozhodni_o_suseni();
    void posud_hlavni_kartu(uint32_t ted);
    void posud_karty(uint32_t ted);
    void nastav_stykac(uint32_t ted);

    prostredi p_;
    std::unique_ptr<historie> historie_;
    std::unique_ptr<spojeni_mqtt> mqtt_;
    bool ukoncit_ = false;
    bool ukonceno_ = false;
    start_komunikace start_;
    std::thread vlakno_restartu_;
    bool restart_bezi_ = false;
    sdilene<bool> restart_hotov_;
    std::vector<std::string> hlaseni_startu_;  // boxes of the last start, not yet shown
};

}  // namespace stanice
