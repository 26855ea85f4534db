#include "ui/hlavni_okno/ukonceni_signalem.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace stanice {

namespace {

constexpr int SIGNALY[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int OPAKOVANI_MS = 10;

// The handler may only write: the GUI thread learns of the signal through the pipe.
int roura[2] = {-1, -1};

void pri_signalu(int) {
    const int e = errno;
    const char c = 1;
    (void)!::write(roura[1], &c, 1);
    errno = e;
}

}  // namespace

ukonceni_signalem::ukonceni_signalem(std::function<void()> zavri, QObject* rodic)
    : QObject(rodic), zavri_(std::move(zavri)) {
    if (::pipe2(roura, O_CLOEXEC | O_NONBLOCK) != 0) return;  // then the signals keep their defaults
    notifikace_ = new QSocketNotifier(roura[0], QSocketNotifier::Read, this);
    connect(notifikace_, &QSocketNotifier::activated, this, &ukonceni_signalem::po_signalu);
    struct sigaction sa {};
    sa.sa_handler = pri_signalu;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : SIGNALY) ::sigaction(s, &sa, nullptr);
}

ukonceni_signalem::~ukonceni_signalem() {
    if (!notifikace_) return;
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int s : SIGNALY) ::sigaction(s, &sa, nullptr);
    delete notifikace_;
    ::close(roura[0]);
    ::close(roura[1]);
    roura[0] = roura[1] = -1;
}

void ukonceni_signalem::po_signalu() {
    char buf[16];
    while (::read(roura[0], buf, sizeof buf) > 0) {
    }
    if (konci_) return;  // a second signal changes nothing
    konci_ = true;
    dokonci();
}

void ukonceni_signalem::dokonci() {
    if (zavreno_) return;
    // Innermost first: each modal window answers No / Cancel and its caller goes
    // on with that answer once its own loop has returned.
    bool otevreno = false;
    for (int i = 0; i < 32; ++i) {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) break;
        otevreno = true;
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
        if (QApplication::activeModalWidget() == w) break;  // refused to close: try again later
    }
    // The callers of those windows go on once their loops have returned; the main
    // window closes only after that, from the outermost loop, and only when they
    // opened no other modal window meanwhile.
    if (otevreno || QApplication::activeModalWidget() || QThread::currentThread()->loopLevel() > 1) {
        QTimer::singleShot(OPAKOVANI_MS, this, &ukonceni_signalem::dokonci);
        return;
    }
    zavreno_ = true;
    if (zavri_) zavri_();
}

}  // namespace stanice
