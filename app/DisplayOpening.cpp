/*
 * Captures Qt's messages while one object is alive. The constructor composes the failure line in
 * advance and installs holdBack, which queues ordinary messages and ends the process on a fatal
 * one; the destructor puts the earlier handler back and replays the queue in order. A message
 * handler is a plain function without an object, so the two share file-level state, and only one
 * DisplayOpening may exist at a time.
 */
#include "DisplayOpening.h"

#include <QList>
#include <QMessageLogContext>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

// One message held back, with copies of the texts its context points to.
struct HeldMessage
{
    QtMsgType type = QtDebugMsg;
    QByteArray file;
    QByteArray function;
    QByteArray category;
    int line = 0;
    QString text;
};

QtMessageHandler gPrevious = nullptr;
QList<HeldMessage>* gHeld = nullptr;
QString* gNoDisplayLine = nullptr;

void holdBack(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // The toolkit aborts once this returns: the program ends here instead, before anything of
        // it has started, so nothing is left to save.
        std::fprintf(stderr, "%s\n", qPrintable(*gNoDisplayLine));
        std::fflush(stderr);
        // _Exit runs no exit handlers or static destructors and need not flush streams, hence the
        // flush before it.
        std::_Exit(DisplayOpening::NoDisplayStatus);
    }
    // The context holds bare pointers that may not outlive this call, so their texts are copied; a
    // null pointer becomes an empty array.
    gHeld->append({type, QByteArray(context.file), QByteArray(context.function), QByteArray(context.category),
                   context.line, text});
}

} // namespace

DisplayOpening::DisplayOpening(const QStringList& arguments)
{
    gHeld = new QList<HeldMessage>;
    gNoDisplayLine = new QString(noDisplayLine(requestedPlatform(arguments, qgetenv("QT_QPA_PLATFORM")),
                                               qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")));
    // Installed last, because holdBack dereferences both gHeld and gNoDisplayLine.
    gPrevious = qInstallMessageHandler(&holdBack);
}

DisplayOpening::~DisplayOpening()
{
    // Restored before the replay, so that a message logged meanwhile is not appended to the list
    // being walked.
    qInstallMessageHandler(gPrevious);
    for (const HeldMessage& held : std::as_const(*gHeld)) {
        // Empty texts go back as null, the form an absent one had in the original context.
        const QMessageLogContext context(held.file.isEmpty() ? nullptr : held.file.constData(), held.line,
                                         held.function.isEmpty() ? nullptr : held.function.constData(),
                                         held.category.isEmpty() ? nullptr : held.category.constData());
        if (gPrevious)
            gPrevious(held.type, context, held.text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(held.type, context, held.text)));
    }
    delete gHeld;
    gHeld = nullptr;
    delete gNoDisplayLine;
    gNoDisplayLine = nullptr;
    gPrevious = nullptr;
}

QString DisplayOpening::requestedPlatform(const QStringList& arguments, const QByteArray& environmentPlatform)
{
    // The toolkit reads the option before the variable, and the last option given.
    QString platform;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        // An option without a value after it is ignored. Stepping over the value keeps it from
        // being read as an option: "-platform wayland --platform xcb:a=b" leaves "xcb:a=b",
        // returned as "xcb".
        if ((argument == QLatin1String("-platform") || argument == QLatin1String("--platform")) &&
            i + 1 < arguments.size())
            platform = arguments[++i];
    }
    if (platform.isEmpty())
        platform = QString::fromLocal8Bit(environmentPlatform);
    // "xcb:option=value" names the plugin before its options.
    return platform.section(QLatin1Char(':'), 0, 0).trimmed();
}

QString DisplayOpening::noDisplayLine(const QString& platform, const QByteArray& display,
                                      const QByteArray& waylandDisplay)
{
    QString reason;
    if (platform.isEmpty() || platform == QLatin1String("xcb")) {
        reason =
            display.isEmpty()
                ? QStringLiteral("DISPLAY is not set")
                : QStringLiteral("no X server answers at DISPLAY=%1").arg(QString::fromLocal8Bit(display));
    } else if (platform.startsWith(QLatin1String("wayland"))) {
        // The prefix test also takes in names such as "wayland-egl".
        reason = waylandDisplay.isEmpty()
                     ? QStringLiteral("WAYLAND_DISPLAY is not set")
                     : QStringLiteral("no Wayland compositor answers at WAYLAND_DISPLAY=%1")
                           .arg(QString::fromLocal8Bit(waylandDisplay));
    } else {
        reason = QStringLiteral("the platform \"%1\" could not be started").arg(platform);
    }
    return QStringLiteral("Verbexa: no display could be opened (%1). Start it in a desktop session, or on "
                          "a virtual X display (xvfb-run, as scripts/run does).")
        .arg(reason);
}
