#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The toolkit opens the display while the application object is made. Where it cannot (no X
// server, DISPLAY unset, a platform that does not start) it prints several lines of its plugin
// loader's and aborts the process, which reads to the user and to scripts as a crash (status 134).
// For the lifetime of this object the toolkit's messages are held back: a fatal one ends the
// program with one line that says no display could be opened, and the status NoDisplayStatus; once
// the display is open, the messages held back are passed on as they came.
class DisplayOpening
{
public:
    // Beside 0 and the command line's 2.
    static constexpr int NoDisplayStatus = 3;

    // The arguments are the command line as the program was given it, the toolkit's options in it.
    explicit DisplayOpening(const QStringList& arguments);
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;

    // The platform named by the command line's "-platform" (or "--platform") option, else by
    // QT_QPA_PLATFORM; empty when neither names one (the toolkit's default, X11).
    static QString requestedPlatform(const QStringList& arguments, const QByteArray& environmentPlatform);
    // The line said when the display could not be opened, without its line ending: what was
    // tried and what the user can do.
    static QString noDisplayLine(const QString& platform, const QByteArray& display,
                                 const QByteArray& waylandDisplay);
};
