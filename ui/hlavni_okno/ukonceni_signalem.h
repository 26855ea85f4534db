#pragma once
// SIGTERM, SIGINT and SIGHUP end the operator program the way closing its main
// window does: whatever modal window is open (a question, a message box, the
// keyboard, a dialog) ends first as No / Cancel, then the main window closes,
// which runs the station's shutdown (links stopped, ports closed, nothing written).
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace stanice {

class ukonceni_signalem : public QObject {
    Q_OBJECT

public:
    // `zavri` closes the main window and ends the event loop; it runs once, on the
    // GUI thread, when no modal window is open any more. One object per process:
    // it owns the three signals until it is destroyed.
    explicit ukonceni_signalem(std::function<void()> zavri, QObject* rodic = nullptr);
    ~ukonceni_signalem() override;
    ukonceni_signalem(const ukonceni_signalem&) = delete;
    ukonceni_signalem& operator=(const ukonceni_signalem&) = delete;

    // A signal has come and the shutdown is under way or done.
    bool konci() const { return konci_; }

private:
    void po_signalu();
    void dokonci();

    std::function<void()> zavri_;
    QSocketNotifier* notifikace_ = nullptr;
    bool konci_ = false;
    bool zavreno_ = false;
};

}  // namespace stanice
