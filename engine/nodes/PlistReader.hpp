#pragma once
#include <map>
#include <string>

namespace engine {

/// Reads the top-level <dict> of an XML property list (the root element itself, or the root's
/// first <dict> child) into key -> text: a value's text, "true"/"false" for those elements, ""
/// for a value without text. A <key> with no element after it or no text of its own is skipped.
/// Only the first value element after each key counts; a value's text is its first text or
/// CDATA child (comments are skipped). Text around the root element and several top-level
/// elements are taken (the first element is the root). Returns false for bytes that are not
/// well-formed XML (mismatched, stray or unclosed tags, a declaration inside an element, a
/// character reference beyond Unicode) or that hold no such <dict>; `out` may then hold nothing
/// useful. Reading stops at a NUL byte.
bool readPlistDict(const std::string& xml, std::map<std::string, std::string>& out);

}  // namespace engine
