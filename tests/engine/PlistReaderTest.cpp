// The particle lists' reader: what it takes from a well-formed list, and the malformed bytes it
// refuses (which give an emitter that emits nothing).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/nodes/PlistReader.hpp"

namespace {

using Values = std::map<std::string, std::string>;

// The tail after the NUL would be malformed XML if it were read. The array form keeps that tail: a
// string built from the pointer alone would end at the NUL, so the case below passes `sizeof
// kWithNul - 1`, which drops just the literal's own terminator.
const char kWithNul[] = "<dict><key>a</key><real>1</real></dict>\0<x";

// One text and its outcome; `values` matters only when `ok` is true.
struct ReadCase {
    const char* name;
    std::string xml;
    bool ok;
    Values values;
};

TEST(PlistReader, ReadsTheTopLevelDictAndRefusesMalformedXml) {
    // Values stay text, and a boolean is stored as its element's name, "true" or "false". A key
    // lacking text or a value is skipped without failing the list, and a second dict is ignored.
    // Errors count even after a complete dict: "<dict></dict></key>" is refused as a whole. Loose
    // text before the root is tolerated, but text with no dict in it is not.
    const ReadCase cases[] = {
        {"a full list",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>\n"
         "  <key>maxParticles</key><integer>12</integer>\n  <key>blendAdditive</key><true/>\n"
         "  <key>textureFileName</key><string>star.png</string>\n  <key>empty</key><string></string>\n"
         "</dict></plist>",
         true,
         {{"maxParticles", "12"}, {"blendAdditive", "true"}, {"textureFileName", "star.png"}, {"empty", ""}}},
        {"the dict as the root",
         "<dict><key>angle</key><real>45</real><key>off</key><false/></dict>",
         true,
         {{"angle", "45"}, {"off", "false"}}},
        {"comments, CDATA and entities",
         "<dict><key><!-- why -->a</key><real><![CDATA[5]]></real>"
         "<key>b&amp;c</key><string>&lt;&#65;&#x42;&gt;</string></dict>",
         true,
         {{"a", "5"}, {"b&c", "<AB>"}}},
        {"text is kept as written",
         "<dict><key>k</key><string> two words </string></dict>",
         true,
         {{"k", " two words "}}},
        {"a key without a value or without text",
         "<dict><key/><real>1</real><key>last</key></dict>",
         true,
         {}},
        {"only the first dict",
         "<plist><array/><dict><key>a</key><real>1</real></dict><dict><key>b</key>"
         "<real>2</real></dict></plist>",
         true,
         {{"a", "1"}}},
        {"text before the root", "junk<dict><key>a</key><real>1</real></dict>", true, {{"a", "1"}}},
        {"bytes after a NUL are not read", std::string(kWithNul, sizeof kWithNul - 1), true, {{"a", "1"}}},
        {"empty", "", false, {}},
        {"not XML", "maxParticles = 5", false, {}},
        {"no dict", "<plist><array/></plist>", false, {}},
        {"mismatched tags", "<dict><key>a</key><real>1</integer></dict>", false, {}},
        {"cut short", "<?xml version=\"1.0\"?><plist><dict><key>maxParticles</key><integer>10", false, {}},
        {"a stray closing tag", "<dict></dict></key>", false, {}},
        {"a declaration inside", "<dict><key>a</key><real><?xml version=\"1.0\"?>1</real></dict>", false, {}},
    };
    for (const ReadCase& c : cases) {
        // A fresh map for each case, so entries from an earlier one cannot make a later comparison
        // pass or fail.
        Values values;
        EXPECT_EQ(engine::readPlistDict(c.xml, values), c.ok) << c.name;
        // After a refusal the map's contents are left open, so callers must go by the returned
        // bool.
        if (c.ok) {
            EXPECT_EQ(values, c.values) << c.name;
        }
    }
}

}  // namespace
