#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Base {

// One pass over XML text (the characters Base::XmlText gives of a document's
// bytes, read here as UTF-8), in time linear in its length: the start
// and end of each element with its attributes, names taken literally (no
// namespace processing). It checks what decides the structure a reader
// builds (tags that match, quoted attribute values, entity references,
// comments, processing instructions, CDATA sections, one document type
// declaration before the root, nothing but markup after it) and stops at the
// first fault. Qt's own stream reader checks each attribute against the ones
// before it and reads a document type declaration whole before reporting it;
// outside documents are scanned with this instead.
class XmlScanner {
public:
    // Far above any real feed or drawing (an editor's root element carries
    // a few dozen); an element with more is refused.
    static constexpr int maxAttributes = 256;
    // Declarations an internal subset may hold where one is let through.
    static constexpr int maxEntities = 256;

    enum class Token {
        StartElement,
        // Also after the start of an empty element ("<e/>").
        EndElement,
        EndOfDocument,
        // Stopped: problem() tells why.
        Stopped,
    };

    enum class Problem {
        None,
        NotWellFormed,
        TooManyAttributes,
        // A document type declaration with an internal subset, at its "[".
        InternalSubset,
    };

    // What an internal subset may hold.
    enum class Subset {
        Refused,
        // Only comments and general entities whose value is plain text (no
        // markup, no reference), as drawing programs write for their
        // namespace names; anything else is refused at its declaration.
        TextEntities,
    };

    struct Attribute {
        // Views into the document: the qualified name, the value as written
        // between its quotes.
        std::string_view name;
        std::string_view rawValue;
    };

    // The text's characters, as the reader that follows reads them; one
    // that is not Unicode (half a surrogate pair) stops the scan at once.
    explicit XmlScanner(const QString& text, Subset subset = Subset::Refused);

    Token next();

    Problem problem() const { return problem_; }
    // Of the element just started or ended: its qualified name as written,
    // and the part after the prefix.
    std::string_view name() const { return name_; }
    std::string_view localName() const;
    // Of the element just started.
    const std::vector<Attribute>& attributes() const { return attributes_; }
    // The value of the attribute of that qualified name, as a reader reports
    // it (references replaced, white space normalised); empty when absent.
    std::string value(std::string_view qualifiedName) const;
    // Elements open, the one just started included.
    int depth() const { return static_cast<int>(open_.size()); }

private:
    static bool isUnicode(const QString& text);
    Token stop(Problem problem);
    bool atEnd() const { return at_ >= end_; }
    bool startsWith(std::string_view text) const;
    bool skipUntil(std::string_view terminator);
    bool take(char c);
    void skipSpace();
    bool readName(std::string_view& name);
    bool readQuoted(std::string_view& literal);
    bool checkText(std::string_view text) const;
    bool checkReference(std::string_view text, size_t& at) const;
    bool knownEntity(std::string_view name) const;
    std::string decoded(std::string_view raw) const;

    Token startTag();
    Token endTag();
    bool markupDeclaration();
    bool comment();
    bool doctype();
    bool internalSubset();
    bool processingInstruction();
    bool textUntilMarkup();

    const QByteArray text_;
    const char* begin_;
    const char* at_;
    const char* end_;
    Subset subset_;
    Problem problem_ = Problem::None;
    bool seenRoot_ = false;
    bool seenDoctype_ = false;
    bool pendingEnd_ = false;
    std::string_view name_;
    std::vector<Attribute> attributes_;
    std::vector<std::string_view> sortedNames_;
    std::vector<std::string_view> open_;
    std::unordered_map<std::string_view, std::string_view> entities_;
};

} // namespace Base
