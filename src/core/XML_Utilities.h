#pragma once

#include <QString>

#include <pugixml.hpp>

// Reading and writing the text of simple child elements ("name", "duration",
// "rate", "ntsc", ...) of an XML node. Only direct children count; names are
// matched without regard to letter case; "text" means the direct text (PCDATA)
// children, never CDATA sections, comments or the text of nested elements.
// All texts are UTF-8 in the document.
namespace XML_Utilities {

// The first direct child (of any kind) whose name matches, or an empty node.
pugi::xml_node Child(const pugi::xml_node& node, const QString& name);

// The text of that child, or "" when there is none.
QString ChildText(const pugi::xml_node& node, const QString& name);

// The values of the node's direct text children joined in order.
QString getText(const pugi::xml_node& node);

// Gives the node's first direct text child the text (later text children keep
// theirs), or appends a text child when it has none.
void setText(pugi::xml_node node, const QString& text);

// setText on the matching child, or a new child with the text when none matches.
void setChildText(pugi::xml_node node, const QString& name, const QString& text);

// Appends a new element of that name holding one text child (even an empty one)
// and returns it.
pugi::xml_node AppendChildWithText(pugi::xml_node node, const QString& name, const QString& text);

} // namespace XML_Utilities
