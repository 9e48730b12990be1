#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

// What ends a session from outside the program: SIGTERM (a shutdown, a logout, a kill without
// options), SIGHUP (its terminal or session went away) and SIGINT (Ctrl+C in the terminal that
// started it). By default each ends the process at once, and what was typed since the last backup
// is lost. Once installed, each is turned into a call of the handler on the main thread, from the
// event loop, where the program can back up its work and quit in its own way.
//
// A signal that was ignored when the program started stays ignored: whoever started it chose so
// (nohup for SIGHUP, a shell starting a background job for SIGINT).
//
// The signal handler itself only writes the signal's number to a socket pair (the one thing a
// handler may safely do); a socket notifier on the other end calls the handler. The handler is
// set to run once (SA_RESETHAND): a second signal of the same kind, when the quit takes too long,
// ends the process the default way.
//
// Main thread only; one instance at a time.
class TerminationSignals
{
public:
    using Handler = std::function<void(int signalNumber)>;

    // Installs the handlers of SIGTERM, SIGHUP and SIGINT. Not installed (the reason in
    // errorString) when the socket pair or a handler cannot be set up; the signals then keep their
    // default action.
    explicit TerminationSignals(Handler handler);
    // Puts the default action back where it set a handler.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    bool isInstalled() const { return mInstalled; }
    QString errorString() const { return mError; }

    // "SIGTERM", "SIGHUP", "SIGINT", else "signal N".
    static QString name(int signalNumber);

private:
    void readPending();

    Handler mHandler;
    std::unique_ptr<QSocketNotifier> mNotifier;
    // The signals whose handler this instance set (not those left ignored).
    QList<int> mHandled;
    bool mInstalled = false;
    QString mError;
};
