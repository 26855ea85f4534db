// The RS232 page of the service notebook: the two port numbers, the list of the
// serial ports that can be opened, the restart of communication, the place of
// the password change, and the plant-data link's broker and state (read only).
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/rizeni.h"
#include "platform/seriovy_port.h"
#include "ui/prvky/klikaci_pole.h"
#include "ui/zalozky/zalozky.h"

namespace stanice {

namespace {

constexpr const char* ZADNY_PORT = "NO COM-PORT is available!! ";
constexpr const char* OTAZKA_RESTART = "CHCETE OPRAVDU Restartovat komunikaci s měřicími kartami??? ";

std::string port_existuje(double cislo) {
    return "Číslo COM portu " + std::to_string(static_cast<int32_t>(cislo)) +
           " již existuje!!! Zvolte jiné číslo portu!!!";
}

}  // namespace

void TPagesDlg::postav_rs232(QWidget* s) {
    TAplikace& a = p_.r.m.aplikace;
    QGroupBox* com = skupina(s, "GroupBox_COM", QStringLiteral("Výběr COM PORTU"), 8, 8, 460, 380);
    // The two links never share a port, not even "none" (0 and 0).
    popisek(com, QStringLiteral("REGULÁTORY COM"), 16, 32, 150, 36, 14);
    pridej_pole({nove_pole(com, QStringLiteral("Label2"), 170, 32, 90, 36, 16), druh_zadani::cele, 0,
                 REGULATORY_COM_MAX, [&a](double v) { a.REGULATORY_COM = static_cast<int32_t>(v); },
                 [&a] { return std::to_string(a.REGULATORY_COM); },
                 [&a](double v) { return static_cast<int32_t>(v) == a.EUROMAP_COM ? port_existuje(v) : std::string(); }});
    popisek(com, QStringLiteral("EUROMAP COM"), 16, 78, 150, 36, 14);
    pridej_pole({nove_pole(com, QStringLiteral("Label45"), 170, 78, 90, 36, 16), druh_zadani::cele, 0,
                 EUROMAP_COM_MAX, [&a](double v) { a.EUROMAP_COM = static_cast<int32_t>(v); },
                 [&a] { return std::to_string(a.EUROMAP_COM); },
                 [&a](double v) { return static_cast<int32_t>(v) == a.REGULATORY_COM ? port_existuje(v) : std::string(); }});

    ListBox2_ = new QListWidget(com);
    ListBox2_->setObjectName(QStringLiteral("ListBox2"));
    // For reading only: the operator types the wanted number into a field.
    ListBox2_->setSelectionMode(QAbstractItemView::SingleSelection);
    umisti(ListBox2_, 16, 128, 244, 236, 15);
    Button9_ = new QPushButton(QStringLiteral("Najdi COM PORT"), com);
    Button9_->setObjectName(QStringLiteral("Button9"));
    umisti(Button9_, 276, 128, 168, 64, 13, true);
    connect(Button9_, &QPushButton::clicked, this, &TPagesDlg::zjisti_com_porty);
    Button11_ = new QPushButton(QStringLiteral("Restart komunikace"), com);
    Button11_->setObjectName(QStringLiteral("Button11"));
    umisti(Button11_, 276, 206, 168, 64, 13, true);
    connect(Button11_, &QPushButton::clicked, this, &TPagesDlg::restart_komunikace);
    if (p_.r.restart_bezi()) cekej_na_restart();

    zmena_hesla_ = skupina(s, "GroupBox_heslo", QStringLiteral("Změna hesla"), 480, 8, 320, 240);
    auto* obsah = new QVBoxLayout(zmena_hesla_);
    obsah->setContentsMargins(8, 8, 8, 8);

    // Shown, not edited: the link is set in section MQTT of aplikace.ini.
    const spojeni_mqtt* spojeni = p_.r.mqtt();
    QGroupBox* mqtt = skupina(s, "GroupBox_MQTT", QStringLiteral("MQTT"), 480, 260, 320, 128);
    popisek(mqtt, QStringLiteral("Broker:"), 12, 24, 70, 28);
    popisek(mqtt, QString::fromStdString(spojeni ? spojeni->broker() : ""), 84, 24, 228, 28)
        ->setObjectName(QStringLiteral("Label_mqtt_broker"));
    popisek(mqtt, QStringLiteral("Id:"), 12, 56, 70, 28);
    popisek(mqtt, QString::fromStdString(spojeni && spojeni->nastaveni().zapnuto ? spojeni->nastaveni().id : ""), 84, 56,
            228, 28)
        ->setObjectName(QStringLiteral("Label_mqtt_id"));
    popisek(mqtt, QStringLiteral("Stav:"), 12, 88, 70, 28);
    QLabel* stav = popisek(mqtt, QString(), 84, 88, 228, 28);
    stav->setObjectName(QStringLiteral("Label_mqtt_stav"));
    auto obnov = [stav, spojeni] {
        stav->setText(QString::fromStdString(spojeni ? spojeni->stav() : std::string("vypnuto")));
    };
    obnov();
    auto* casovac = new QTimer(stav);
    connect(casovac, &QTimer::timeout, stav, obnov);
    casovac->start(1000);
}

void TPagesDlg::zjisti_com_porty() {
    if (hledani_.joinable()) return;
    ListBox2_->clear();
    // The probes hold each device for a moment: a restart meanwhile could find its
    // own port taken, so it waits for the list.
    Button9_->setEnabled(false);
    Button11_->setEnabled(false);
    tovarna_portu& porty = p_.porty;
    hledani_ = std::thread([this, &porty] {
        std::vector<std::string> volne = volne_porty(porty);
        // Delivered on the GUI thread; the destructor joins this thread first.
        QMetaObject::invokeMethod(this, [this, volne = std::move(volne)] { hledani_hotovo(volne); },
                                  Qt::QueuedConnection);
    });
}

void TPagesDlg::hledani_hotovo(const std::vector<std::string>& porty) {
    if (hledani_.joinable()) hledani_.join();
    Button9_->setEnabled(true);
    Button11_->setEnabled(true);
    for (const std::string& jmeno : porty) ListBox2_->addItem(QString::fromStdString(jmeno));
    if (porty.empty())
        p_.hlaseni.chyba(ZADNY_PORT);
    else
        ListBox2_->setCurrentRow(0);
}

void TPagesDlg::restart_komunikace() {
    if (!p_.hlaseni.otazka(OTAZKA_RESTART)) return;
    p_.r.restart_komunikace(true);
    cekej_na_restart();
}

void TPagesDlg::cekej_na_restart() {
    // The restart runs beside the cycle; the buttons wait for its end (a port search
    // meanwhile would take the ports it opens).
    Button9_->setEnabled(false);
    Button11_->setEnabled(false);
    auto* cekani = new QTimer(this);
    connect(cekani, &QTimer::timeout, this, [this, cekani] {
        if (p_.r.restart_bezi()) return;
        cekani->deleteLater();
        Button9_->setEnabled(true);
        Button11_->setEnabled(true);
    });
    cekani->start(100);
}

}  // namespace stanice
