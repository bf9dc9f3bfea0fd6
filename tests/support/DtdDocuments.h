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

// The two that took the DOM reader down or kept it busy, for a document
// whose root element is `root`.
inline std::vector<HostileDtd> hostileDtds(const std::string& root)
{
    return {{"DeepContentModel", deepContentModel(root, 80000)}, {"EntityChain", entityChain(10000)}};
}

} // namespace lumora::test
