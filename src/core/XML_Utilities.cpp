/*
 * Finds, reads and writes simple child elements through pugixml handles. Child does the lookup for
 * ChildText and setChildText. A handle refers to the document's own node, so edits reach the tree
 * even though nodes are passed by value.
 */
#include "core/XML_Utilities.h"

namespace XML_Utilities {

namespace {

QString fromPugi(const pugi::char_t* text)
{
    return QString::fromUtf8(text);
}

} // namespace

pugi::xml_node Child(const pugi::xml_node& node, const QString& name)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (QString::compare(fromPugi(child.name()), name, Qt::CaseInsensitive) == 0)
            return child;
    }
    // The empty handle tests false, which is how callers notice a miss.
    return pugi::xml_node();
}

QString ChildText(const pugi::xml_node& node, const QString& name)
{
    const pugi::xml_node child = Child(node, name);
    return child ? getText(child) : QString();
}

QString getText(const pugi::xml_node& node)
{
    // Joins the raw bytes first and decodes them once at the end.
    QByteArray text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata)
            text += child.value();
    }
    return QString::fromUtf8(text);
}

void setText(pugi::xml_node node, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata) {
            child.set_value(utf8.constData());
            return;
        }
    }
    node.append_child(pugi::node_pcdata).set_value(utf8.constData());
}

void setChildText(pugi::xml_node node, const QString& name, const QString& text)
{
    pugi::xml_node child = Child(node, name);
    // A matching element keeps its own spelling of the name; only a new one takes the spelling
    // given.
    if (child)
        setText(child, text);
    else
        AppendChildWithText(node, name, text);
}

pugi::xml_node AppendChildWithText(pugi::xml_node node, const QString& name, const QString& text)
{
    pugi::xml_node element = node.append_child(name.toUtf8().constData());
    // The temporary UTF-8 array lives until the end of the statement, and pugixml copies the text.
    element.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
    return element;
}

} // namespace XML_Utilities
