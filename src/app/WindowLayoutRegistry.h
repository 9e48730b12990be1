#pragma once

#include "app/ZanWindowManager.h"

#include <QList>
#include <QString>
#include <QStringList>

class DocumentWindowInterface;
class TypedDictionary;

// The window registry with the saved window layout "uistate.json": which windows were open,
// where, how large and whether shown. Written at quit, read once at the end of start-up and
// merged there with the documents given at launch.
// Also called VellWindowManager.
class WindowLayoutRegistry : public ZanWindowManager
{
public:
    // What the layout needs of the application.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual QString uiStateFile() const = 0;
        virtual bool restoreDocumentWindows() const = 0;
        // Opens the document (or shows its window) and returns its window, or null.
        virtual QWidget* openDocumentWindow(const QString& path, bool explicitOpen) = 0;
        // Tells the user that a document given at launch is not there.
        virtual void reportMissingDocument(const QString& path) = 0;
        virtual void newDocument() = 0;
        // The palette of that kind ("snippets", "shortcuts", "tips", "backups", "status"), made
        // when missing where it can be; null when this build has none.
        virtual QWidget* paletteWindow(const QString& kind) = 0;
        // The kind of a palette held by the application, or empty.
        virtual QString paletteKind(const QWidget* window) const = 0;
        // The saved layout has put the palette where it stood: it is not stacked again.
        virtual void keepPaletteWhereRestored(QWidget* /*palette*/) {}
    };

    explicit WindowLayoutRegistry(Host& host) : mHost(host) {}

    // The open transcript windows, front-most first.
    static QList<DocumentWindowInterface*> getTranscriptWindows();

    // Writes the layout of the open windows (and the extra one last); a failure is logged under
    // "ui" and otherwise ignored.
    void saveUIState(QWidget* extraWindow = nullptr);
    void restoreUIState(bool newDocumentRequest, const QStringList& launchDocuments);

protected:
    bool saveWindowDict(QWidget* window, TypedDictionary& entry) const;
    void restoreWindowDict(const TypedDictionary& entry);

private:
    static qsizetype findWindowDictByFile(const QList<TypedDictionary>& entries, const QString& path);

    Host& mHost;
};
