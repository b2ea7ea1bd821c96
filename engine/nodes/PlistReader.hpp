#pragma once
#include <map>
#include <string>

namespace engine {

/// Reads the top-level <dict> of an XML property list (the root element itself, or the root's
/// first <dict> child) into key -> text: a value's text, "true"/"false" for those elements, ""
/// for a value without text. A <key> with no element after it or no text of its own is skipped.
/// Only the first value element after each key counts; a value's text is its first child when
/// that is text or CDATA. Returns false for bytes that are not well-formed XML (mismatched or
/// unclosed tags included) or that hold no such <dict>; `out` may then hold nothing useful.
bool readPlistDict(const std::string& xml, std::map<std::string, std::string>& out);

}  // namespace engine
