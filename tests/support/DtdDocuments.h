#pragma once

// Document type declarations with an internal subset, as a hostile feed
// server may send them. Qt's DOM reader recursed once a parenthesis of a
// deep content model (80,000 overflowed the stack) and spent many seconds
// on a chain of entity declarations, used or not.

#include <string>
#include <vector>

namespace lumora::test {

// "<!DOCTYPE root [declarations]>" and then the body.
inline std::string withInternalSubset(const std::string& root, const std::string& declarations, const std::string& body)
{
    return "<!DOCTYPE " + root + " [" + declarations + "]>" + body;
}

// A content model for the element nested `levels` parentheses deep.
inline std::string deepContentModel(const std::string& element, int levels)
{
    return "<!ELEMENT " + element + " " + std::string(levels, '(') + "a" + std::string(levels, ')') + ">";
}

// `count` entities, each defined as the one before.
inline std::string entityChain(int count)
{
    std::string declarations = "<!ENTITY e0 \"x\">";
    for (int i = 1; i < count; ++i)
        declarations += "<!ENTITY e" + std::to_string(i) + " \"&e" + std::to_string(i - 1) + ";\">";
    return declarations;
}

// One attribute-list declaration of `count` attributes with short distinct
// names and empty defaults (68,000 in about 1 MB).
inline std::string longAttributeList(const std::string& element, int count)
{
    std::string declaration = "<!ATTLIST " + element;
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int i = 0; i < count; ++i) {
        std::string name = "a";
        for (int rest = i; rest > 0 || name.size() == 1; rest /= 36)
            name += digits[rest % 36];
        declaration += " " + name + " CDATA \"\"";
    }
    return declaration + ">";
}

// ` a0="0" a1="1" ...`: `count` attributes for a start tag (100,000 in 1 MB).
inline std::string manyAttributes(int count)
{
    std::string attributes;
    for (int i = 0; i < count; ++i)
        attributes += " a" + std::to_string(i) + "=\"\"";
    return attributes;
}

// A few harmless declarations of every kind for the element; the entity
// "brand" stands for "Lumora".
inline std::string smallDeclarations(const std::string& element)
{
    return "<!ELEMENT " + element + " ANY><!ATTLIST " + element + " lang CDATA #IMPLIED>"
           "<!ENTITY brand \"Lumora\"><!NOTATION png SYSTEM \"image/png\">";
}

struct HostileDtd {
    const char* name;
    std::string declarations;
};

// Those that took the DOM reader down or kept a reader busy for seconds, for
// a document whose root element is `root`.
inline std::vector<HostileDtd> hostileDtds(const std::string& root)
{
    return {{"DeepContentModel", deepContentModel(root, 80000)}, {"EntityChain", entityChain(10000)},
        {"AttributeList68000", longAttributeList(root, 68000)}};
}

} // namespace lumora::test
