/*
 * Builds the history window and keeps its plot and event list in step with a view, which is an end
 * time and a length. Each change of range, position, zone or filter ends in obnov(), which starts
 * one background read; the worker posts its result back and prevezmi() fills the widgets in the
 * window's own thread. A request made during a read is remembered and repeated afterwards. The
 * export has a second thread, reports progress through the same kind of posted call and watches
 * the shared flag zrusit_. Both threads must be joined before they are started again or the window
 * goes.
 */
#include "ui/historie/okno_historie.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>
#include <memory>

#include "historie/databaze.h"
#include "historie/export_csv.h"

namespace stanice {

namespace {

constexpr int VYSKA_OVLADANI = 44;   // a fingertip
constexpr int BODU_GRAFU = 900;      // buckets across the plot's width
constexpr int OBNOVA_MS = 5000;      // the writer commits every 10 s at most

QString Q(const std::string& s) { return QString::fromStdString(s); }

// With sirka 0 the button keeps its natural width. NoFocus means a touch on it does not take the
// keyboard focus from another widget.
QPushButton* tlacitko(const QString& text, QWidget* rodic, int sirka = 0, bool prepinac = false) {
    auto* b = new QPushButton(text, rodic);
    b->setMinimumHeight(VYSKA_OVLADANI);
    if (sirka) b->setMinimumWidth(sirka);
    b->setCheckable(prepinac);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

int64_t systemovy_cas() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Whole division, so it suits lengths that are full minutes or hours: 600 gives "10 min", 28800
// gives "8 h".
QString text_rozsahu(int64_t s) { return s < 3600 ? QStringLiteral("%1 min").arg(s / 60) : QStringLiteral("%1 h").arg(s / 3600); }

}  // namespace

// What one read hands from the worker to prevezmi(). The worker fills it completely before posting
// it, so no lock is needed; an empty chyba means that the read went through.
struct TOknoHistorie::vysledek_cteni {
    int64_t od_s = 0, do_s = 0;
    std::vector<rada_grafu> rady;
    std::vector<udalost> udalosti;
    QString chyba;
};

// postav() already starts the first read, so `ted` gets the system clock in the initialiser list;
// a clock set from outside takes effect with the next read.
TOknoHistorie::TOknoHistorie(const nastaveni_historie& n, zadost_o_heslo heslo, QWidget* rodic)
    : QDialog(rodic), ted(systemovy_cas), nastaveni_(n), heslo_(std::move(heslo)) {
    setObjectName(QStringLiteral("OknoHistorie"));
    setWindowTitle(QStringLiteral("Historie"));
    postav();
    auto* casovac = new QTimer(this);
    casovac->setInterval(OBNOVA_MS);
    connect(casovac, &QTimer::timeout, this, [this] {
        // A view moved into the past has a fixed end, so the timer leaves it alone; a live one is
        // read again with its end at the new present.
        if (zive_) obnov();
    });
    casovac->start();
}

// Destroying a std::thread that is still joinable ends the program, and the export worker reads
// zrusit_ through `this`, so both are waited for here. The flag makes the export's progress
// callback return false; the read has no such check and is waited out to its end.
TOknoHistorie::~TOknoHistorie() {
    zrusit_ = true;
    if (cteni_.joinable()) cteni_.join();
    if (vlakno_exportu_.joinable()) vlakno_exportu_.join();
}

// Creates the widgets from top to bottom and then starts the first read. Signals are connected
// after a widget has its initial content, so that filling it does not call obnov() while other
// widgets are still null.
void TOknoHistorie::postav() {
    QFont f = font();
    f.setPixelSize(15);
    setFont(f);

    auto* hlavni = new QVBoxLayout(this);
    hlavni->setContentsMargins(8, 8, 8, 8);
    hlavni->setSpacing(6);

    auto* horni = new QHBoxLayout;
    auto* nadpis = new QLabel(QStringLiteral("Historie"), this);
    QFont fn = f;
    fn.setPixelSize(20);
    fn.setBold(true);
    nadpis->setFont(fn);
    horni->addWidget(nadpis);
    horni->addSpacing(12);
    for (int64_t r : ROZSAHY_S) {
        auto* b = tlacitko(text_rozsahu(r), this, 72, true);
        b->setObjectName(QStringLiteral("Rozsah%1").arg(r));
        // Listens to clicked, which setChecked() does not emit, so zvol_rozsah() can set the
        // checks of these buttons without calling itself again.
        connect(b, &QPushButton::clicked, this, [this, r] { zvol_rozsah(r); });
        rozsahy_.push_back(b);
        horni->addWidget(b);
    }
    horni->addSpacing(12);
    // Each step moves by half the visible length, so half of the old view stays on the plot: with
    // one hour shown, an arrow shifts it by 30 minutes.
    const struct {
        const char* jmeno;
        QString text;
        std::function<void()> akce;
    } pohyby[] = {
        {"Zpet", QStringLiteral("◀"), [this] { posun(rozsah_s_ / 2); }},
        {"Vpred", QStringLiteral("▶"), [this] { posun(-rozsah_s_ / 2); }},
        {"Blize", QStringLiteral("+"), [this] { priblizeni(true); }},
        {"Dale", QStringLiteral("−"), [this] { priblizeni(false); }},
        {"Ted", QStringLiteral("Teď"), [this] { zpet_na_ted(); }},
    };
    for (const auto& p : pohyby) {
        auto* b = tlacitko(p.text, this, 56);
        b->setObjectName(QString::fromLatin1(p.jmeno));
        connect(b, &QPushButton::clicked, this, p.akce);
        horni->addWidget(b);
    }
    horni->addStretch();
    auto* zavrit = tlacitko(QStringLiteral("Zavřít"), this, 110);
    zavrit->setObjectName(QStringLiteral("Zavrit"));
    connect(zavrit, &QPushButton::clicked, this, &QDialog::close);
    horni->addWidget(zavrit);
    hlavni->addLayout(horni);

    auto* stred = new QHBoxLayout;
    auto* mrizka = new QGridLayout;
    mrizka->setSpacing(3);
    for (int z = 1; z <= POCET_ZON; ++z) {
        auto* b = tlacitko(QString::number(z), this, 44, true);
        b->setObjectName(QStringLiteral("Zona%1").arg(z));
        b->setMaximumWidth(52);
        // Uses toggled, not clicked, so a zone checked by code also recolours the buttons and
        // reads the data.
        connect(b, &QPushButton::toggled, this, [this] {
            obarvi_zony();
            obnov();
        });
        // Zone z sits at index z - 1; zvolene_zony() and tlacitko_zony() rely on that order.
        zony_.push_back(b);
        mrizka->addWidget(b, (z - 1) / ZON_NA_KARTU, (z - 1) % ZON_NA_KARTU);
    }
    auto* zony_box = new QVBoxLayout;
    auto* popis_zon = new QLabel(QStringLiteral("Zóny v grafu:"), this);
    zony_box->addWidget(popis_zon);
    zony_box->addLayout(mrizka);
    zony_box->addStretch();
    stred->addLayout(zony_box);
    graf_ = new graf_trendu(this);
    graf_->setObjectName(QStringLiteral("GrafTrendu"));
    connect(graf_, &graf_trendu::posunuto, this, [this](int64_t s) { posun(s); });
    stred->addWidget(graf_, 1);
    hlavni->addLayout(stred, 3);

    auto* dolni = new QHBoxLayout;
    auto* seznam = new QVBoxLayout;
    auto* filtry = new QHBoxLayout;
    filtr_zony_ = new QComboBox(this);
    filtr_zony_->setObjectName(QStringLiteral("FiltrZony"));
    filtr_zony_->setMinimumHeight(VYSKA_OVLADANI);
    // The item's data, not its position, carries the filter value; 0 stands for no filter here and
    // in the box of kinds.
    filtr_zony_->addItem(QStringLiteral("Všechny zóny"), 0);
    for (int z = 1; z <= POCET_ZON; ++z) filtr_zony_->addItem(QStringLiteral("Zóna č.%1").arg(z), z);
    filtr_druhu_ = new QComboBox(this);
    filtr_druhu_->setObjectName(QStringLiteral("FiltrDruhu"));
    filtr_druhu_->setMinimumHeight(VYSKA_OVLADANI);
    filtr_druhu_->addItem(QStringLiteral("Všechny události"), 0);
    for (int d = 1; d <= POSLEDNI_DRUH; ++d) filtr_druhu_->addItem(Q(nazev_druhu(static_cast<druh_udalosti>(d))), d);
    for (QComboBox* c : {filtr_zony_, filtr_druhu_}) {
        c->setMinimumWidth(220);
        c->setMaxVisibleItems(12);
        connect(c, &QComboBox::currentIndexChanged, this, [this] { obnov(); });
    }
    filtry->addWidget(new QLabel(QStringLiteral("Události:"), this));
    filtry->addWidget(filtr_zony_);
    filtry->addWidget(filtr_druhu_);
    filtry->addStretch();
    seznam->addLayout(filtry);
    tabulka_ = new QTableWidget(0, 5, this);
    tabulka_->setObjectName(QStringLiteral("SeznamUdalosti"));
    tabulka_->setHorizontalHeaderLabels(
        {QStringLiteral("Čas"), QStringLiteral("Zóna"), QStringLiteral("Událost"), QStringLiteral("Změna"), QStringLiteral("Zdroj")});
    tabulka_->verticalHeader()->hide();
    tabulka_->verticalHeader()->setDefaultSectionSize(34);
    tabulka_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabulka_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabulka_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tabulka_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tabulka_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    seznam->addWidget(tabulka_);
    dolni->addLayout(seznam, 1);

    auto* export_box = new QVBoxLayout;
    export_box->addWidget(new QLabel(QStringLiteral("Export CSV (heslo 1):"), this));
    auto* volba = new QHBoxLayout;
    trendy_ = tlacitko(QStringLiteral("Trendy"), this, 100, true);
    trendy_->setObjectName(QStringLiteral("ExportTrendu"));
    udalosti_ = tlacitko(QStringLiteral("Události"), this, 100, true);
    udalosti_->setObjectName(QStringLiteral("ExportUdalosti"));
    trendy_->setChecked(true);
    // A click on a checkable button flips it first, so both states are set outright: touching the
    // pressed one leaves it pressed, and exactly one of the pair stays chosen.
    connect(trendy_, &QPushButton::clicked, this, [this] { trendy_->setChecked(true), udalosti_->setChecked(false); });
    connect(udalosti_, &QPushButton::clicked, this, [this] { udalosti_->setChecked(true), trendy_->setChecked(false); });
    volba->addWidget(trendy_);
    volba->addWidget(udalosti_);
    export_box->addLayout(volba);
    export_ = tlacitko(QStringLiteral("Exportovat"), this, 200);
    export_->setObjectName(QString::fromLatin1(JMENO_EXPORTU));
    connect(export_, &QPushButton::clicked, this, &TOknoHistorie::exportuj);
    export_box->addWidget(export_);
    postup_ = new QProgressBar(this);
    postup_->setObjectName(QStringLiteral("PostupExportu"));
    postup_->setRange(0, 100);
    postup_->setMinimumHeight(28);
    postup_->hide();
    export_box->addWidget(postup_);
    zrus_ = tlacitko(QStringLiteral("Zrušit export"), this, 200);
    zrus_->setObjectName(QStringLiteral("ZrusitExport"));
    zrus_->hide();
    // Just raises the flag; the buttons return to rest when the worker has finished and posted its
    // result.
    connect(zrus_, &QPushButton::clicked, this, [this] { zrusit_ = true; });
    export_box->addWidget(zrus_);
    stav_exportu_ = new QLabel(this);
    stav_exportu_->setObjectName(QStringLiteral("StavExportu"));
    stav_exportu_->setWordWrap(true);
    stav_exportu_->setMaximumWidth(260);
    export_box->addWidget(stav_exportu_);
    export_box->addStretch();
    dolni->addLayout(export_box);
    hlavni->addLayout(dolni, 2);

    // Has to stay last: it calls obnov(), which uses the plot and both filter boxes.
    zvol_rozsah(3600);
}

// The result is in ascending zone order, which also fixes the order of the plotted lines and their
// colours.
std::vector<int> TOknoHistorie::zvolene_zony() const {
    std::vector<int> v;
    for (int z = 1; z <= POCET_ZON; ++z)
        if (zony_[z - 1]->isChecked()) v.push_back(z);
    return v;
}

// A chosen zone's button takes the colour of its line: the legend under the finger.
void TOknoHistorie::obarvi_zony() {
    // Counts just the checked buttons, the same way the worker numbers its series, so button and
    // line agree. With zones 3 and 7 chosen they get colours 0 and 1; when 3 is released, 7 moves
    // to colour 0.
    int poradi = 0;
    for (QPushButton* b : zony_) {
        if (!b->isChecked()) {
            b->setStyleSheet(QString());
            continue;
        }
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; font-size: 16px; border: 1px solid #555; "
                                        "border-radius: 3px; }")
                             .arg(barva_rady(poradi++).name()));
    }
}

// Every reader of the view's end goes through here, since konec_s_ is out of date while the view
// is live.
int64_t TOknoHistorie::konec_pohledu() const { return zive_ ? ted() : konec_s_; }

void TOknoHistorie::zvol_rozsah(int64_t sekund) {
    rozsah_s_ = sekund;
    // Pairs buttons with ROZSAHY_S by index, so both must keep the same order. It also presses the
    // touched button again if the click had just released it.
    for (std::size_t i = 0; i < rozsahy_.size(); ++i) rozsahy_[i]->setChecked(ROZSAHY_S[i] == sekund);
    obnov();
}

// The end cannot pass the present: a move that reaches or crosses it turns the view live again.
// From a live one-hour view, posun(1800) fixes the end 30 minutes ago; a move of -3600 from there
// would overshoot and so returns to live.
void TOknoHistorie::posun(int64_t sekund) {
    const int64_t nyni = ted();
    const int64_t konec = konec_pohledu() - sekund;
    zive_ = konec >= nyni;
    konec_s_ = zive_ ? nyni : konec;
    obnov();
}

void TOknoHistorie::priblizeni(bool blize) {
    // The centre must be taken before rozsah_s_ changes, as it is what a view in the past keeps in
    // place.
    const int64_t stred = konec_pohledu() - rozsah_s_ / 2;
    // Halving and doubling stop at the limits: 600 goes to 300, 150 and then 120, not 75. A length
    // that matches no preset leaves all range buttons released.
    rozsah_s_ = std::clamp<int64_t>(blize ? rozsah_s_ / 2 : rozsah_s_ * 2, NEJMENSI_ROZSAH_S, NEJVETSI_ROZSAH_S);
    for (std::size_t i = 0; i < rozsahy_.size(); ++i) rozsahy_[i]->setChecked(ROZSAHY_S[i] == rozsah_s_);
    // A live view stays anchored to the present instead. In the past, zooming one hour ending at E
    // in to 30 minutes gives the end E - 900; zooming out could put the end in the future, hence
    // the cap at the clock.
    if (!zive_) konec_s_ = std::min(ted(), stred + rozsah_s_ / 2);
    obnov();
}

void TOknoHistorie::zpet_na_ted() {
    zive_ = true;
    obnov();
}

// Runs in the window's thread, as it touches widgets and the unlocked flags cteni_bezi_ and
// znovu_. It returns before the data are there; nacteno() tells when they have been shown.
void TOknoHistorie::obnov() {
    const int64_t do_s = konec_pohledu(), od_s = do_s - rozsah_s_;
    graf_->nastav_rozsah(od_s, do_s);
    // The plot has its new range already, but its data must wait. However many requests arrive
    // during a read, they collapse into one repeat with the newest settings.
    if (cteni_bezi_) {
        znovu_ = true;
        return;
    }
    if (nastaveni_.databaze.empty()) {
        graf_->nastav_zpravu(QStringLiteral("Historie se nezapisuje."));
        return;
    }
    // The last worker has posted its result but its thread still counts as joinable, and assigning
    // over such a thread ends the program. The wait is short, as posting is the worker's last
    // step.
    if (cteni_.joinable()) cteni_.join();
    cteni_bezi_ = true;
    znovu_ = false;
    const std::vector<int> zony = zvolene_zony();
    const int zona = filtr_zony_->currentData().toInt();
    const int druh = filtr_druhu_->currentData().toInt();
    // One bit per kind: kind 3 gives the mask 8, and no filter gives all bits set.
    const uint32_t druhy = druh ? 1u << druh : ~0u;
    const std::string cesta = nastaveni_.databaze;
    QPointer<TOknoHistorie> okno(this);
    // The worker gets copies of the settings and touches no widget, so the user can go on changing
    // the view while it reads.
    cteni_ = std::thread([okno, cesta, od_s, do_s, zony, zona, druhy] {
        auto v = std::make_shared<vysledek_cteni>();
        v->od_s = od_s;
        v->do_s = do_s;
        try {
            databaze_historie db(cesta, true);
            // Means per bucket, so that a day of seconds draws as fast as ten minutes.
            const int64_t kos = std::max<int64_t>(1, (do_s - od_s) / BODU_GRAFU);
            // One bucket more than the division gives, because the end second belongs to the view.
            // An hour has 4 s buckets and 901 of them; ten minutes would divide to 0, so buckets
            // are 1 s and there are 601.
            const std::size_t pocet = static_cast<std::size_t>((do_s - od_s) / kos + 1);
            struct soucty {
                std::vector<double> T, SP;
                std::vector<int> nT, nSP;
            };
            std::vector<soucty> s(zony.size(), soucty{std::vector<double>(pocet), std::vector<double>(pocet),
                                                      std::vector<int>(pocet), std::vector<int>(pocet)});
            if (!zony.empty())
                db.cti_trendy(od_s, do_s, [&](const vzorek_trendu& r) {
                    const auto i = static_cast<std::size_t>((r.cas_s - od_s) / kos);
                    // Keeps a record outside the buckets from writing past the vectors.
                    if (i >= pocet) return true;
                    for (std::size_t k = 0; k < zony.size(); ++k) {
                        const int16_t t = r.T[zony[k] - 1], sp = r.SP[zony[k] - 1];
                        // Missing values stay out of both sum and count, so they do not pull the
                        // mean down; temperature and set point are counted apart because either
                        // can be missing alone.
                        if (t != BEZ_HODNOTY) s[k].T[i] += t, ++s[k].nT[i];
                        if (sp != BEZ_HODNOTY) s[k].SP[i] += sp, ++s[k].nSP[i];
                    }
                    return true;
                });
            for (std::size_t k = 0; k < zony.size(); ++k) {
                rada_grafu r;
                r.zona = zony[k];
                r.barva = barva_rady(static_cast<int>(k));
                for (std::size_t i = 0; i < pocet; ++i) {
                    if (!s[k].nT[i] && !s[k].nSP[i]) {
                        // A gap in the record stays a gap on the plot.
                        if (!r.T.empty() && !std::isnan(r.T.back())) {
                            // One NaN point is enough to break the line, so a long gap adds no
                            // more of them, and a gap before the first value adds none.
                            r.cas_s.push_back(static_cast<double>(od_s + static_cast<int64_t>(i) * kos));
                            r.T.push_back(std::nan(""));
                            r.SP.push_back(std::nan(""));
                        }
                        continue;
                    }
                    // The mean is placed in the middle of its bucket: with 4 s buckets the first
                    // point lies 2 s after the start.
                    r.cas_s.push_back(static_cast<double>(od_s) + (static_cast<double>(i) + 0.5) * static_cast<double>(kos));
                    // Records hold tenths, so 853 and 855 in one bucket give 1708 / 2 / 10 = 85.4.
                    r.T.push_back(s[k].nT[i] ? s[k].T[i] / s[k].nT[i] / 10.0 : std::nan(""));
                    r.SP.push_back(s[k].nSP[i] ? s[k].SP[i] / s[k].nSP[i] / 10.0 : std::nan(""));
                }
                v->rady.push_back(std::move(r));
            }
            // Events are stamped in milliseconds; the added 999 takes in the whole last second of
            // the view.
            v->udalosti = db.cti_udalosti(od_s * 1000, do_s * 1000 + 999, zona, druhy, MAX_UDALOSTI_V_SEZNAMU);
        } catch (const std::exception& e) {
            // An exception leaving the thread would end the program, so it travels back as text
            // and the result is posted in either case; otherwise cteni_bezi_ would stay set and
            // block further reads.
            v->chyba = QString::fromStdString(e.what());
        }
        // Queued, so that prevezmi() runs in the window's thread. The shared pointer keeps the
        // result alive until then.
        QMetaObject::invokeMethod(okno, [okno, v] {
            if (okno) okno->prevezmi(*v);
        }, Qt::QueuedConnection);
    });
}

void TOknoHistorie::prevezmi(vysledek_cteni& v) {
    // Must be cleared before the repeat below, or obnov() would just note another request and
    // return.
    cteni_bezi_ = false;
    if (znovu_) {
        obnov();  // the view changed while this was being read
        return;
    }
    graf_->nastav_rady(std::move(v.rady));
    // A failed read comes first, since it can also leave the series empty and would then look like
    // a missing choice of zones.
    graf_->nastav_zpravu(!v.chyba.isEmpty() ? QStringLiteral("Historii nelze přečíst.")
                         : graf_->rady().empty() ? QStringLiteral("Zvolte zóny vlevo.")
                                                 : QString());
    tabulka_->setRowCount(static_cast<int>(v.udalosti.size()));
    int radek = 0;
    for (const udalost& u : v.udalosti) {
        QString zmena;
        const std::string stara = text_hodnoty(u.druh, u.stara, ','), nova = text_hodnoty(u.druh, u.nova, ',');
        if (!u.polozka.empty()) zmena = Q(u.polozka);
        // Item X going from 80 to 85 reads "X: 80 → 85", and without an item just "80 → 85". If
        // one of the two texts is empty the arrow still shows which side is known.
        if (!stara.empty() || !nova.empty())
            zmena += (zmena.isEmpty() ? QString() : QStringLiteral(": ")) + Q(stara) + QStringLiteral(" → ") + Q(nova);
        const QString bunky[] = {
            QDateTime::fromMSecsSinceEpoch(u.cas_ms).toString(QStringLiteral("d.M.yyyy H:mm:ss")),
            u.zona ? QString::number(u.zona) : QString(), Q(nazev_druhu(u.druh)), zmena, Q(nazev_zdroje(u.zdroj, u.uroven))};
        // The table takes over the new cell and deletes the one it replaces.
        for (int s = 0; s < 5; ++s) tabulka_->setItem(radek, s, new QTableWidgetItem(bunky[s]));
        ++radek;
    }
    emit nacteno();
}

// Checks the password first, then fixes the range and filters, and starts the worker. A refusal
// leaves a message and changes nothing else.
void TOknoHistorie::exportuj() {
    if (export_bezi_ || nastaveni_.databaze.empty()) return;
    // Cleared before each request, so that an earlier acceptance does not count again. The gate
    // has to set it before heslo_ returns; with no gate given, the export is refused.
    export_->setProperty(HESLO_PRIJATO, false);
    if (heslo_) heslo_(*export_);
    if (!export_->property(HESLO_PRIJATO).toBool()) {
        stav_exportu_->setText(QStringLiteral("Export vyžaduje heslo úrovně 1."));
        return;
    }
    pozadavek_exportu p;
    // Taken after the gate returns, so a live view is exported up to that moment, not to the first
    // touch.
    p.do_s = konec_pohledu();
    p.od_s = p.do_s - rozsah_s_;
    const bool trendy = trendy_->isChecked();
    p.zony = zvolene_zony();
    p.zona_udalosti = filtr_zony_->currentData().toInt();
    if (const int druh = filtr_druhu_->currentData().toInt()) p.druhy = 1u << druh;
    // Zones are needed for trends alone; an event export goes by the two filter boxes.
    if (trendy && p.zony.empty()) {
        stav_exportu_->setText(QStringLiteral("Zvolte zóny k exportu."));
        return;
    }
    if (vlakno_exportu_.joinable()) vlakno_exportu_.join();
    export_bezi_ = true;
    // Reset after the old worker has been joined and before the new one starts, or an earlier
    // cancel would stop this export at once.
    zrusit_ = false;
    postup_->setValue(0);
    postup_->show();
    zrus_->show();
    export_->setEnabled(false);
    stav_exportu_->setText(QStringLiteral("Exportuje se…"));
    QPointer<TOknoHistorie> okno(this);
    const nastaveni_historie n = nastaveni_;
    const int64_t nyni = ted();
    vlakno_exportu_ = std::thread([this, okno, n, p, trendy, nyni] {
        int posledni = -1;
        // The qualifier is needed: inside the class, plain exportuj means the member function.
        const vysledek_exportu r = stanice::exportuj(
            n.databaze, n.export_slozka, trendy ? co_exportovat::trendy : co_exportovat::udalosti, p,
            [&](double podil) {
                const int procent = static_cast<int>(podil * 100);
                // Posts a message just when the whole percentage changes, so a long export does
                // not flood the window's event queue. Starting from -1 lets 0 % through as well.
                if (procent != posledni) {
                    posledni = procent;
                    QMetaObject::invokeMethod(okno, [okno, procent] {
                        if (okno) okno->postup_->setValue(procent);
                    }, Qt::QueuedConnection);
                }
                return !zrusit_.load();
            },
            nyni);
        // Posted from the same thread to the same receiver as the progress, so it arrives after
        // the last percentage. Success, failure and cancel all pass here, which frees the button
        // for the next export.
        QMetaObject::invokeMethod(okno, [okno, r] {
            if (!okno) return;
            okno->export_bezi_ = false;
            okno->postup_->hide();
            okno->zrus_->hide();
            okno->export_->setEnabled(true);
            okno->stav_exportu_->setText(
                r.ok ? QStringLiteral("Uloženo %1 řádků do %2").arg(r.radku).arg(QString::fromStdString(r.soubor))
                     : QStringLiteral("Export se nezdařil: %1").arg(QString::fromStdString(r.chyba)));
            emit okno->exportovano();
        }, Qt::QueuedConnection);
    });
}

}  // namespace stanice
