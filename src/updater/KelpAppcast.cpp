#include "updater/KelpAppcast.h"

#include "updater/KelpAppcastItem.h"
#include "updater/KelpUpdater.h"

namespace {

bool nameMatches(const pugi::xml_node& node, const QString& name)
{
    return QString::fromUtf8(node.name()).compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

KelpAppcast::KelpAppcast(KelpUpdater* updater, const QString& content) : source(content)
{
    const QByteArray bytes = content.toUtf8();
    pugi::xml_document document;
    // No entities beyond the predefined ones are expanded, so a feed cannot make the reader grow
    // without bound; the document is only walked when it parsed whole.
    const pugi::xml_parse_result parsed = document.load_buffer(
        bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        mParseFailed = true;
        if (updater != nullptr)
            updater->reportError(QStringLiteral("Error parsing appcast feed"));
        return;
    }
    const pugi::xml_node root = document.document_element();
    for (const pugi::xml_node& element : getElementsByTagName(root, QStringLiteral("item")))
        items.append(std::make_shared<const KelpAppcastItem>(element));
}

std::vector<pugi::xml_node> KelpAppcast::getElementsByTagName(const pugi::xml_node& parent,
                                                              const QString& name)
{
    // Depth first, each element before its descendants; walked without recursion, so a deeply
    // nested feed cannot exhaust the stack.
    std::vector<pugi::xml_node> found;
    if (!parent)
        return found;
    pugi::xml_node node = parent.first_child();
    while (node && node != parent) {
        if (node.type() == pugi::node_element) {
            if (nameMatches(node, name))
                found.push_back(node);
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
        }
        while (node != parent && !node.next_sibling())
            node = node.parent();
        if (node == parent)
            break;
        node = node.next_sibling();
    }
    return found;
}

std::shared_ptr<const KelpAppcastItem> KelpAppcast::updateForVersion(const QString& version) const
{
    for (const auto& item : items)
        if (item->isNewerThan(version))
            return item;
    return nullptr;
}
