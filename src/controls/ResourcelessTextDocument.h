#pragma once

#include <QTextDocument>

// A rich-text document that fetches nothing its text names: no image, style sheet or other
// resource, least of all a local file, which a plain document would read by itself when its view
// supplies nothing. Pictures show as blank placeholders of one pixel.
class ResourcelessTextDocument : public QTextDocument
{
public:
    explicit ResourcelessTextDocument(QObject* parent = nullptr) : QTextDocument(parent) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};
