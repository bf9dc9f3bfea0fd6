/*
 * Reads XML as a pull scanner: next() moves one cursor over a UTF-8 copy of the text and gives the
 * next start tag, end tag, end of document or a stop. Text between tags is checked and passed
 * over, not handed out. Names and raw attribute values are views into that copy, so they hold only
 * while the scanner does, and value() decodes references only when asked. open_ keeps the names of
 * the elements still open, which end tags must match. The first problem met is kept and ends the
 * scan for good.
 */
#include "base/XmlScanner.h"

#include <algorithm>
#include <cstring>

namespace Base {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes past ASCII are taken as name characters: a reader that knows the
// exact classes refuses more, never less.
bool isNameStart(char c)
{
    // Where char is signed, a byte past ASCII is negative; the cast puts it at 0x80 or above, as
    // the last test expects.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Control characters other than white space are not XML characters.
bool isForbidden(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 && !isSpace(c);
}

bool isCharacter(uint32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
        || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

void appendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The code point of a character reference's digits ("#65", "#x41"); 0 when
// it names no XML character.
uint32_t characterReference(std::string_view digits)
{
    // digits[0] is the "#", so one character goes for decimal and two for hex; "#x" alone leaves
    // nothing and gives 0.
    const bool hex = digits.size() > 1 && digits[1] == 'x';
    digits.remove_prefix(hex ? 2 : 1);
    // Eight digits fit 32 bits in either base (at most FFFFFFFF), so the sum below cannot wrap
    // round.
    if (digits.empty() || digits.size() > 8)
        return 0;
    uint32_t code = 0;
    for (const char c : digits) {
        uint32_t digit = 16;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        if (digit >= (hex ? 16u : 10u))
            return 0;
        code = code * (hex ? 16 : 10) + digit;
    }
    return isCharacter(code) ? code : 0;
}

// Null sends the caller on to entities_. These five names are looked up first, so a subset that
// declares one of them does not change its text.
const char* predefined(std::string_view name)
{
    if (name == "lt")
        return "<";
    if (name == "gt")
        return ">";
    if (name == "amp")
        return "&";
    if (name == "apos")
        return "'";
    if (name == "quot")
        return "\"";
    return nullptr;
}

// A qualified name has at most one colon, with a part on either side.
bool isQualifiedName(std::string_view name)
{
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return true;
    // "a:b" passes; ":b", "a:" and "a:b:c" do not.
    return colon > 0 && colon + 1 < name.size() && name.find(':', colon + 1) == std::string_view::npos;
}

} // namespace

// Half a surrogate pair has no UTF-8 of its own: its text is not what the
// reader reads.
bool XmlScanner::isUnicode(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        // A high half followed by a low one is stepped over as a pair; a half that reaches the
        // next test stands alone.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return false;
    }
    return true;
}

// The cursors point into text_, so its bytes must stay unchanged for the scanner's life. A text
// with half a surrogate pair is not scanned at all: the problem set here makes the first next()
// return Stopped.
XmlScanner::XmlScanner(const QString& text, Subset subset)
    : text_(text.toUtf8()), begin_(text_.constData()), at_(begin_), end_(begin_ + text_.size()), subset_(subset)
{
    if (!isUnicode(text))
        problem_ = Problem::NotWellFormed;
}

std::string_view XmlScanner::localName() const
{
    const size_t colon = name_.find(':');
    return colon == std::string_view::npos ? name_ : name_.substr(colon + 1);
}

// Decodes on demand from attributes_. An absent attribute and an empty one both give an empty
// string.
std::string XmlScanner::value(std::string_view qualifiedName) const
{
    for (const Attribute& attribute : attributes_) {
        if (attribute.name == qualifiedName)
            return decoded(attribute.rawValue);
    }
    return std::string();
}

XmlScanner::Token XmlScanner::next()
{
    // A problem is final: later calls stop here without reading on.
    if (problem_ != Problem::None)
        return Token::Stopped;
    // An element written "<a/>" gives two tokens. Its name stays on open_ until this second call,
    // so the caller sees the same pair as for "<a></a>".
    if (pendingEnd_) {
        pendingEnd_ = false;
        open_.pop_back();
        return Token::EndElement;
    }
    while (true) {
        if (!textUntilMarkup())
            return stop(Problem::NotWellFormed);
        if (atEnd()) {
            // The end counts only with a root seen and closed: an empty text and "<a>" both fail
            // here.
            if (!seenRoot_ || !open_.empty())
                return stop(Problem::NotWellFormed);
            return Token::EndOfDocument;
        }
        // At "<".
        if (startsWith("</"))
            return endTag();
        if (startsWith("<?")) {
            if (!processingInstruction())
                return stop(Problem::NotWellFormed);
            continue;
        }
        if (startsWith("<!")) {
            // doctype() records InternalSubset itself; that must not be overwritten with the
            // general NotWellFormed.
            if (!markupDeclaration())
                return problem_ != Problem::None ? Token::Stopped : stop(Problem::NotWellFormed);
            continue;
        }
        return startTag();
    }
}

XmlScanner::Token XmlScanner::stop(Problem problem)
{
    problem_ = problem;
    return Token::Stopped;
}

bool XmlScanner::startsWith(std::string_view text) const
{
    return static_cast<size_t>(end_ - at_) >= text.size() && std::memcmp(at_, text.data(), text.size()) == 0;
}

// Moves past the terminator; false when the document ends first.
bool XmlScanner::skipUntil(std::string_view terminator)
{
    const std::string_view rest(at_, static_cast<size_t>(end_ - at_));
    const size_t found = rest.find(terminator);
    if (found == std::string_view::npos)
        return false;
    if (std::any_of(at_, at_ + found, isForbidden))
        return false;
    at_ += found + terminator.size();
    return true;
}

// Moves past c when it stands next.
bool XmlScanner::take(char c)
{
    if (atEnd() || *at_ != c)
        return false;
    ++at_;
    return true;
}

void XmlScanner::skipSpace()
{
    while (!atEnd() && isSpace(*at_))
        ++at_;
}

bool XmlScanner::readName(std::string_view& name)
{
    const char* start = at_;
    if (atEnd() || !isNameStart(*at_))
        return false;
    while (!atEnd() && isNameChar(*at_))
        ++at_;
    name = std::string_view(start, static_cast<size_t>(at_ - start));
    return true;
}

// A literal between matching quotes; the view holds what is inside.
bool XmlScanner::readQuoted(std::string_view& literal)
{
    if (atEnd() || (*at_ != '"' && *at_ != '\''))
        return false;
    const char quote = *at_++;
    // Only the opening kind of quote closes, so "it's" in double quotes is one literal. Its
    // content is not checked here; startTag and internalSubset do that.
    const char* close = static_cast<const char*>(std::memchr(at_, quote, static_cast<size_t>(end_ - at_)));
    if (!close)
        return false;
    literal = std::string_view(at_, static_cast<size_t>(close - at_));
    at_ = close + 1;
    return true;
}

bool XmlScanner::knownEntity(std::string_view name) const
{
    return predefined(name) || entities_.count(name) != 0;
}

// A reference at text[at] ("&..."); moves at past its ";".
bool XmlScanner::checkReference(std::string_view text, size_t& at) const
{
    // For "&amp;" at 0 the semicolon is at 4, reference is "amp" and at becomes 5. The position
    // moves before the name is checked, so it has changed on some failures too.
    const size_t semicolon = text.find(';', at + 1);
    if (semicolon == std::string_view::npos)
        return false;
    const std::string_view reference = text.substr(at + 1, semicolon - at - 1);
    at = semicolon + 1;
    if (!reference.empty() && reference[0] == '#')
        return characterReference(reference) != 0;
    if (reference.empty() || !isNameStart(reference[0]))
        return false;
    // An entity must be predefined or already declared: entities_ is filled by the DOCTYPE, which
    // doctype() accepts only before the root.
    return std::all_of(reference.begin(), reference.end(), isNameChar) && knownEntity(reference);
}

// Character data or an attribute value: references that resolve, no
// control characters, no markup.
bool XmlScanner::checkText(std::string_view text) const
{
    for (size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == '&') {
            if (!checkReference(text, at))
                return false;
            continue;
        }
        if (c == '<' || isForbidden(c))
            return false;
        ++at;
    }
    return true;
}

// Expects text that checkText has passed, so its references are known to resolve. Works byte by
// byte; UTF-8 sequences pass through unchanged.
std::string XmlScanner::decoded(std::string_view raw) const
{
    std::string out;
    out.reserve(raw.size());
    for (size_t at = 0; at < raw.size(); ++at) {
        const char c = raw[at];
        if (c == '&') {
            const size_t semicolon = raw.find(';', at + 1);
            if (semicolon == std::string_view::npos)
                break;
            const std::string_view reference = raw.substr(at + 1, semicolon - at - 1);
            if (!reference.empty() && reference[0] == '#') {
                appendUtf8(out, characterReference(reference));
            } else if (const char* text = predefined(reference)) {
                out += text;
            } else {
                const auto entity = entities_.find(reference);
                // Goes one level deep at most, since internalSubset refuses "&" in an entity's
                // value.
                if (entity != entities_.end())
                    out += decoded(entity->second);
            }
            at = semicolon;
        } else if (c == '\r') {
            // A line end is one space, whichever way it is written.
            out += ' ';
            if (at + 1 < raw.size() && raw[at + 1] == '\n')
                ++at;
        } else if (isSpace(c)) {
            // White space written directly becomes a space, while a reference such as "&#10;" went
            // through appendUtf8 above and stays a line feed.
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Character data up to the next "<" or the end; outside the root element
// only white space.
bool XmlScanner::textUntilMarkup()
{
    const char* lt = static_cast<const char*>(std::memchr(at_, '<', static_cast<size_t>(end_ - at_)));
    const char* stopAt = lt ? lt : end_;
    const std::string_view text(at_, static_cast<size_t>(stopAt - at_));
    at_ = stopAt;
    if (open_.empty())
        return std::all_of(text.begin(), text.end(), isSpace);
    // XML keeps "]]>" out of plain character data; the end of a CDATA section is consumed by
    // skipUntil and does not come this way.
    return checkText(text) && text.find("]]>") == std::string_view::npos;
}

// Reads the name, then attributes until ">" or "/>", and changes open_ only when the whole tag has
// passed.
XmlScanner::Token XmlScanner::startTag()
{
    ++at_;
    if (seenRoot_ && open_.empty())
        return stop(Problem::NotWellFormed);
    if (!readName(name_) || !isQualifiedName(name_))
        return stop(Problem::NotWellFormed);
    attributes_.clear();
    while (true) {
        // Kept to tell whether any space was passed: x="1"y="2" has none before y and stops.
        const char* beforeSpace = at_;
        skipSpace();
        if (atEnd())
            return stop(Problem::NotWellFormed);
        if (*at_ == '>' || startsWith("/>"))
            break;
        // Attributes are set apart by white space.
        if (at_ == beforeSpace)
            return stop(Problem::NotWellFormed);
        Attribute attribute;
        if (!readName(attribute.name) || !isQualifiedName(attribute.name))
            return stop(Problem::NotWellFormed);
        skipSpace();
        if (!take('='))
            return stop(Problem::NotWellFormed);
        skipSpace();
        if (!readQuoted(attribute.rawValue) || !checkText(attribute.rawValue))
            return stop(Problem::NotWellFormed);
        // Tested before adding, so exactly maxAttributes are accepted and one more stops with its
        // own problem.
        if (static_cast<int>(attributes_.size()) == maxAttributes)
            return stop(Problem::TooManyAttributes);
        attributes_.push_back(attribute);
    }
    // An attribute named twice: sorting keeps the check linear in the
    // (bounded) count.
    sortedNames_.clear();
    for (const Attribute& attribute : attributes_)
        sortedNames_.push_back(attribute.name);
    std::sort(sortedNames_.begin(), sortedNames_.end());
    if (std::adjacent_find(sortedNames_.begin(), sortedNames_.end()) != sortedNames_.end())
        return stop(Problem::NotWellFormed);
    seenRoot_ = true;
    open_.push_back(name_);
    if (*at_ == '/') {
        at_ += 2;
        pendingEnd_ = true;
    } else {
        ++at_;
    }
    return Token::StartElement;
}

XmlScanner::Token XmlScanner::endTag()
{
    at_ += 2;
    // open_ is tested for empty before back(), which needs an element. Names must match as
    // written, prefix included.
    if (!readName(name_) || open_.empty() || open_.back() != name_)
        return stop(Problem::NotWellFormed);
    skipSpace();
    if (!take('>'))
        return stop(Problem::NotWellFormed);
    attributes_.clear();
    open_.pop_back();
    return Token::EndElement;
}

// "<!--", "<![CDATA[" or "<!DOCTYPE".
bool XmlScanner::markupDeclaration()
{
    if (startsWith("<!--"))
        return comment();
    if (startsWith("<![CDATA[")) {
        at_ += 9;
        return !open_.empty() && skipUntil("]]>");
    }
    if (startsWith("<!DOCTYPE")) {
        at_ += 9;
        return doctype();
    }
    return false;
}

// "<!--" up to and past "-->": "--" ends a comment, and then only ">" may follow.
bool XmlScanner::comment()
{
    // Stepping past all four characters keeps the opening hyphens from serving as the end, so
    // "<!-->" is no whole comment.
    at_ += 4;
    return skipUntil("--") && take('>');
}

// One declaration before the root; its literals may hold "[" and ">".
bool XmlScanner::doctype()
{
    if (seenDoctype_ || seenRoot_ || atEnd() || !isSpace(*at_))
        return false;
    seenDoctype_ = true;
    skipSpace();
    std::string_view name;
    if (!readName(name))
        return false;
    while (true) {
        skipSpace();
        if (atEnd())
            return false;
        if (take('>'))
            return true;
        if (*at_ == '[') {
            if (subset_ == Subset::Refused) {
                problem_ = Problem::InternalSubset;
                return false;
            }
            ++at_;
            // Whatever the subset holds past what it may, it is refused as one.
            if (!internalSubset()) {
                problem_ = Problem::InternalSubset;
                return false;
            }
            skipSpace();
            return take('>');
        }
        std::string_view word;
        if (*at_ == '"' || *at_ == '\'') {
            if (!readQuoted(word))
                return false;
        } else if (!readName(word) || (word != "SYSTEM" && word != "PUBLIC")) {
            return false;
        }
    }
}

// Up to and past the closing "]": comments and text entities only.
bool XmlScanner::internalSubset()
{
    while (true) {
        skipSpace();
        if (atEnd())
            return false;
        if (take(']'))
            return true;
        if (startsWith("<!--")) {
            if (!comment())
                return false;
            continue;
        }
        // entities_ holds distinct names, so a repeated one does not add to the count; at the
        // limit a further declaration is refused even so, as is other markup such as "<!ELEMENT".
        if (!startsWith("<!ENTITY") || static_cast<int>(entities_.size()) == maxEntities)
            return false;
        at_ += 8;
        std::string_view name;
        std::string_view value;
        const char* beforeSpace = at_;
        skipSpace();
        // A parameter entity ("%" before its name) fails at readName, an external one (SYSTEM or
        // PUBLIC before its literal) at readQuoted, so only text entities get through.
        if (at_ == beforeSpace || !readName(name))
            return false;
        skipSpace();
        if (!readQuoted(value))
            return false;
        skipSpace();
        if (!take('>'))
            return false;
        // Without "&" no entity can refer to another, so expansion cannot build on itself, and
        // without "<" none brings in elements this scan has not counted. Even "&#65;" is refused
        // here.
        if (value.find_first_of("<&%") != std::string_view::npos
            || std::any_of(value.begin(), value.end(), isForbidden))
            return false;
        // The first declaration of a name binds.
        entities_.emplace(name, value);
    }
}

// "<?target ...?>"; the XML declaration only at the very start.
bool XmlScanner::processingInstruction()
{
    // Taken before the cursor moves; white space ahead of the declaration already makes this
    // false.
    const bool atStart = at_ == begin_;
    at_ += 2;
    std::string_view target;
    if (!readName(target))
        return false;
    // Setting bit 0x20 turns an ASCII capital into its small letter, so "XML" and "xMl" are
    // refused everywhere and "xml" anywhere but the start; "xml-stylesheet" is longer and passes.
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l'
        && (!atStart || target != "xml"))
        return false;
    return skipUntil("?>");
}

} // namespace Base
