#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

#include <pugixml.hpp>

class KelpAppcastItem;
class KelpUpdater;

// The update feed: the "item" elements of an XML document, in document order. A feed that cannot
// be parsed is reported to the updater and keeps no items.
class KelpAppcast
{
public:
    // updater may be null (nothing to report to).
    KelpAppcast(KelpUpdater* updater, const QString& content);

    // Every element below parent whose name matches (letter case ignored), in document order.
    static std::vector<pugi::xml_node> getElementsByTagName(const pugi::xml_node& parent,
                                                            const QString& name);

    QString getSource() const { return source; }
    const QList<std::shared_ptr<const KelpAppcastItem>>& getItems() const { return items; }
    // True when the text was no well-formed XML.
    bool parseFailed() const { return mParseFailed; }
    // The first item newer than version, in feed order; null when none is.
    std::shared_ptr<const KelpAppcastItem> updateForVersion(const QString& version) const;

private:
    QList<std::shared_ptr<const KelpAppcastItem>> items;
    QString source;
    bool mParseFailed = false;
};
