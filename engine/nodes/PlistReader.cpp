#include "engine/nodes/PlistReader.hpp"

#include <algorithm>
#include <cstddef>
#include <rapidxml/rapidxml.hpp>
#include <vector>

namespace engine {

namespace {

using XmlNode = rapidxml::xml_node<char>;

// Comments, processing instructions and the DOCTYPE are kept as nodes so that a value whose
// first child is one of them has no text, and closing tags must match their opening ones.
constexpr int kParseFlags = rapidxml::parse_declaration_node | rapidxml::parse_doctype_node |
                            rapidxml::parse_pi_nodes | rapidxml::parse_validate_closing_tags;

std::string nameOf(const XmlNode* node) {
    return std::string(node->name(), node->name_size());
}

const XmlNode* nextElement(const XmlNode* node, const char* name = nullptr) {
    for (; node; node = node->next_sibling()) {
        if (node->type() == rapidxml::node_element && (!name || nameOf(node) == name)) return node;
    }
    return nullptr;
}

const XmlNode* firstChildElement(const XmlNode* parent, const char* name = nullptr) {
    return nextElement(parent->first_node(), name);
}

/// The element's text when its first child is text or CDATA, otherwise null.
const char* textOf(const XmlNode* element) {
    const XmlNode* first = element->first_node();
    if (!first || (first->type() != rapidxml::node_data && first->type() != rapidxml::node_cdata))
        return nullptr;
    return first->value();
}

/// False when the element holds a declaration, a processing instruction or a DOCTYPE anywhere.
bool onlyElementsAndText(const XmlNode* element) {
    for (const XmlNode* n = element->first_node(); n; n = n->next_sibling()) {
        const auto type = n->type();
        if (type == rapidxml::node_declaration || type == rapidxml::node_pi || type == rapidxml::node_doctype)
            return false;
        if (type == rapidxml::node_element && !onlyElementsAndText(n)) return false;
    }
    return true;
}

}  // namespace

bool readPlistDict(const std::string& xml, std::map<std::string, std::string>& out) {
    if (xml.empty()) return false;
    // The parser works in place on a terminated copy; parsing stops at a NUL byte. The text
    // goes inside an element of its own, so stray text and several elements at the top level
    // are taken as the lists of our older reader took them.
    const std::size_t end = std::min(xml.size(), xml.find('\0'));
    static const char kOpen[] = "<plist-document>";
    static const char kClose[] = "</plist-document>";
    std::vector<char> buffer(kOpen, kOpen + sizeof kOpen - 1);
    buffer.insert(buffer.end(), xml.begin(), xml.begin() + static_cast<std::ptrdiff_t>(end));
    buffer.insert(buffer.end(), kClose, kClose + sizeof kClose);
    rapidxml::xml_document<char> doc;
    try {
        doc.parse<kParseFlags>(buffer.data());
    } catch (const rapidxml::parse_error&) {
        return false;
    }
    const XmlNode* top = doc.first_node();
    if (!top || top->next_sibling() || nameOf(top) != "plist-document") return false;
    // declarations and processing instructions belong to the top level only
    for (const XmlNode* n = top->first_node(); n; n = n->next_sibling()) {
        if (n->type() == rapidxml::node_element && !onlyElementsAndText(n)) return false;
    }
    const XmlNode* root = firstChildElement(top);
    if (!root) return false;
    const XmlNode* dict = nameOf(root) == "dict" ? root : firstChildElement(root, "dict");
    if (!dict) return false;
    for (const XmlNode* key = firstChildElement(dict, "key"); key;
         key = nextElement(key->next_sibling(), "key")) {
        const XmlNode* value = nextElement(key->next_sibling());
        const char* keyText = textOf(key);
        if (!value || !keyText) continue;
        const std::string kind = nameOf(value);
        if (kind == "true" || kind == "false") {
            out[keyText] = kind;
        } else {
            const char* text = textOf(value);
            out[keyText] = text ? text : "";
        }
    }
    return true;
}

}  // namespace engine
