#include "app/WindowLayoutRegistry.h"

#include "app/DocumentPath.h"
#include "app/DocumentWindowInterface.h"
#include "app/UndecodableFileName.h"
#include "app/WindowList.h"
#include "app/WindowPlacement.h"
#include "core/Logger.h"
#include "document/TranscriptDocument.h"
#include "settings/TypedDictionary.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

#include <exception>

namespace {
const QString KeyWindows = QStringLiteral("windows");
const QString KeyType = QStringLiteral("type");
const QString KeyPath = QStringLiteral("path");
const QString KeyExplicitOpen = QStringLiteral("explicitOpen");
const QString TypeTranscript = QStringLiteral("transcript");
} // namespace

QList<DocumentWindowInterface*> WindowLayoutRegistry::getTranscriptWindows()
{
    QList<DocumentWindowInterface*> result;
    for (QWidget* window : WindowList::instance().windows()) {
        if (DocumentWindowInterface* document = DocumentWindowInterface::of(window))
            result.append(document);
    }
    return result;
}

bool WindowLayoutRegistry::saveWindowDict(QWidget* window, TypedDictionary& entry) const
{
    if (DocumentWindowInterface* transcript = DocumentWindowInterface::of(window)) {
        if (!mHost.restoreDocumentWindows())
            return false;
        const TranscriptDocument* document = transcript->getDocument();
        if (!document || !document->file())
            return false;
        entry.setString(KeyType, TypeTranscript);
        entry.setString(KeyPath, document->file()->absoluteFilePath());
    } else {
        const QString kind = mHost.paletteKind(window);
        if (kind.isEmpty())
            return false;
        entry.setString(KeyType, kind);
    }
    const QRect geometry = window->geometry();
    entry.setBoolean(QStringLiteral("visible"), window->isVisible());
    entry.setInteger(QStringLiteral("left"), geometry.x());
    entry.setInteger(QStringLiteral("top"), geometry.y());
    entry.setInteger(QStringLiteral("width"), geometry.width());
    entry.setInteger(QStringLiteral("height"), geometry.height());
    return true;
}

void WindowLayoutRegistry::saveUIState(QWidget* extraWindow)
{
    QList<TypedDictionary> entries;
    const QList<QWidget*> windows = WindowList::instance().windows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        TypedDictionary entry;
        if (saveWindowDict(*it, entry))
            entries.append(entry);
    }
    if (extraWindow) {
        TypedDictionary entry;
        if (saveWindowDict(extraWindow, entry))
            entries.append(entry);
    }
    TypedDictionary state;
    state.setDictArray(KeyWindows, entries);
    try {
        state.toJSONFile(mHost.uiStateFile());
    } catch (const std::exception& error) {
        Logger::error(QStringLiteral("ui"),
                      QStringLiteral("Failed to save UI state: ") + QString::fromUtf8(error.what()));
    }
}

qsizetype WindowLayoutRegistry::findWindowDictByFile(const QList<TypedDictionary>& entries,
                                                     const QString& path)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TypedDictionary& entry = entries[i];
        if (entry.getString(KeyType, QString()).compare(TypeTranscript, Qt::CaseInsensitive) == 0 &&
            DocumentPath::same(entry.getString(KeyPath, QString()), path))
            return i;
    }
    return -1;
}

void WindowLayoutRegistry::restoreUIState(bool newDocumentRequest, const QStringList& launchDocuments)
{
    QList<TypedDictionary> entries;
    const QString file = mHost.uiStateFile();
    if (!QFileInfo::exists(file)) {
        // A first start shows the palettes.
        for (const QString& kind :
             {QStringLiteral("shortcuts"), QStringLiteral("snippets"), QStringLiteral("tips")}) {
            if (QWidget* palette = mHost.paletteWindow(kind))
                palette->show();
        }
    } else {
        try {
            TypedDictionary state;
            state.loadJSONFile(file);
            entries = state.getDictArray(KeyWindows);
        } catch (const std::exception&) {
            // Logged by the reader; the launch documents still open below.
            entries.clear();
        }
    }

    for (const QString& document : launchDocuments) {
        TypedDictionary entry;
        const qsizetype found = findWindowDictByFile(entries, document);
        if (found >= 0) {
            entry = entries.takeAt(found);
        } else {
            entry.setString(KeyType, TypeTranscript);
            entry.setString(KeyPath, DocumentPath::canonical(document));
            entry.setBoolean(QStringLiteral("visible"), true);
        }
        entry.setBoolean(KeyExplicitOpen, true);
        entries.append(entry);
    }

    for (qsizetype i = 0; i < entries.size(); ++i) {
        restoreWindowDict(entries[i]);
        // Each document takes a while to open: a restored document window gets drawn before the
        // next one is built, so the first one is there to read while the others come back. The
        // user's input and the timers (the windows' own later work) wait until every window is
        // back.
        if (i + 1 < entries.size() &&
            entries[i].getString(KeyType, QString()).compare(TypeTranscript, Qt::CaseInsensitive) == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                            QEventLoop::X11ExcludeTimers);
    }

    // A start-up always ends in a window to work in, whose menus the program needs: when neither
    // the layout nor the launch documents gave one, the untitled window of a plain launch comes.
    if ((newDocumentRequest || !launchDocuments.isEmpty()) && countWindows() <= 0)
        mHost.newDocument();
}

void WindowLayoutRegistry::restoreWindowDict(const TypedDictionary& entry)
{
    const QString type = entry.getString(KeyType, QString()).toLower();
    QWidget* window = nullptr;
    if (type == TypeTranscript) {
        const bool explicitOpen = entry.getBoolean(KeyExplicitOpen, false);
        if (!mHost.restoreDocumentWindows() && !explicitOpen)
            return;
        const QString path = entry.getString(KeyPath, QString());
        if (path.isEmpty())
            return;
        if (!QFileInfo(path).isFile()) {
            // A document given at launch was asked for now; one of the layout was moved or deleted
            // since the last quit, and the next layout saved leaves it out.
            if (explicitOpen) {
                mHost.reportMissingDocument(path);
            } else if (const std::optional<UndecodableFileName> undecodable =
                           UndecodableFileName::find(path)) {
                // It is there, under a name the program cannot open it by.
                Logger::warning(QStringLiteral("ui"),
                                QStringLiteral("The document ") + undecodable->shownPath() +
                                    QStringLiteral(" of the saved window layout cannot be "
                                                   "opened; its window is left out. ") +
                                    undecodable->reason());
            } else {
                Logger::warning(QStringLiteral("ui"),
                                QStringLiteral("The document ") + path +
                                    QStringLiteral(" of the saved window layout was "
                                                   "not found; its window is left out"));
            }
            return;
        }
        window = mHost.openDocumentWindow(path, explicitOpen);
    } else if (type == QLatin1String("snippets") || type == QLatin1String("shortcuts") ||
               type == QLatin1String("tips") || type == QLatin1String("backups") ||
               type == QLatin1String("status")) {
        window = mHost.paletteWindow(type);
    }
    if (!window)
        return;

    // Range-checked as read: a value beyond any screen (or beyond int) keeps the window where it
    // was made rather than wrapping round to some other place.
    const QRect current = window->geometry();
    const std::optional<QRect> saved =
        WindowPlacement::savedRectangle(entry.getInteger(QStringLiteral("left"), current.x()),
                                        entry.getInteger(QStringLiteral("top"), current.y()),
                                        entry.getInteger(QStringLiteral("width"), current.width()),
                                        entry.getInteger(QStringLiteral("height"), current.height()));
    const bool visible = entry.getBoolean(QStringLiteral("visible"), window->isVisible());
    if (saved && WindowPlacement::IsWindowOnScreen(saved->x(), saved->y(), saved->width(), saved->height())) {
        window->setGeometry(*saved);
        if (!mHost.paletteKind(window).isEmpty())
            mHost.keepPaletteWhereRestored(window);
    }
    if (visible) {
        window->show();
        window->raise();
        WindowList::instance().bringToFront(window);
    } else {
        window->hide();
    }
}
