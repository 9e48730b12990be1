#pragma once

class QWidget;

// What saving needs of the window that shows the document: the text it shows, put into the
// document before every save and backup; the window the save's messages belong to; and its title,
// which tells the file's state after a look at the file on disk.
class DocumentSaverHost
{
public:
    virtual ~DocumentSaverHost() = default;

    // Puts the text the window shows into the document.
    virtual void updateDocument() = 0;
    // The window the save's messages belong to; may be null.
    virtual QWidget* dialogParent() = 0;
    virtual void updateTitle() = 0;
};
