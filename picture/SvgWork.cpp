#include "picture/SvgWork.h"

#include "base/XmlScanner.h"
#include "base/XmlText.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ViewModel {

namespace {

uint64_t plus(uint64_t a, uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// The document's elements and, for each id, the elements that bear it. Qt
// keeps one element an id (the last one read before the reference, else the
// last of the document); a reference is counted here at the largest of them,
// which keeps the walk linear however often an id repeats.
struct Drawing {
    struct Element {
        int firstChild = -1;
        int lastChild = -1;
        int nextSibling = -1;
        // The id a <use> names, as an index into ids.
        int reference = -1;
        int nextWithSameId = -1;
        // Definitions are drawn only through references to them.
        bool definitions = false;
    };
    struct Id {
        int first = -1;
        int last = -1;
    };

    std::vector<Element> elements;
    std::vector<Id> ids;
    std::unordered_map<std::string, int> idIndex;

    int idOf(std::string name)
    {
        const auto [entry, added] = idIndex.emplace(std::move(name), static_cast<int>(ids.size()));
        if (added)
            ids.emplace_back();
        return entry->second;
    }

    void bearsId(int element, std::string name)
    {
        Id& id = ids[static_cast<size_t>(idOf(std::move(name)))];
        if (id.last >= 0)
            elements[static_cast<size_t>(id.last)].nextWithSameId = element;
        else
            id.first = element;
        id.last = element;
    }
};

// Qt drops the reference's first character, whatever it is; a character
// outside the BMP loses half of its UTF-16 pair and names nothing.
bool referencedId(const std::string& reference, std::string& id)
{
    if (reference.empty())
        return false;
    const auto lead = static_cast<unsigned char>(reference[0]);
    if (lead >= 0xF0)
        return false;
    size_t length = 1;
    if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    id = reference.substr(std::min(length, reference.size()));
    return !id.empty();
}

SvgWork::Fault faultOf(Base::XmlScanner::Problem problem)
{
    switch (problem) {
    case Base::XmlScanner::Problem::TooManyAttributes:
        return SvgWork::Fault::TooManyAttributes;
    case Base::XmlScanner::Problem::InternalSubset:
        return SvgWork::Fault::Declarations;
    default:
        return SvgWork::Fault::NotWellFormed;
    }
}

// Reads the elements; false with the work's fault set when the reader
// would stop or the nesting is too deep.
bool readElements(const QString& text, Drawing& drawing, SvgWork& work)
{
    Base::XmlScanner scanner(text, Base::XmlScanner::Subset::TextEntities);
    std::vector<int> open;
    while (true) {
        const Base::XmlScanner::Token token = scanner.next();
        if (token == Base::XmlScanner::Token::EndOfDocument)
            return true;
        if (token == Base::XmlScanner::Token::Stopped) {
            work.fault = faultOf(scanner.problem());
            return false;
        }
        if (token == Base::XmlScanner::Token::EndElement) {
            open.pop_back();
            continue;
        }
        if (scanner.depth() > SvgWork::maxDepth) {
            work.fault = SvgWork::Fault::TooDeep;
            return false;
        }
        const int index = static_cast<int>(drawing.elements.size());
        drawing.elements.emplace_back();
        const std::string_view name = scanner.localName();
        drawing.elements.back().definitions = name == "defs";
        std::string id = scanner.value("id");
        if (id.empty())
            id = scanner.value("xml:id");
        if (!id.empty())
            drawing.bearsId(index, std::move(id));
        if (name == "use") {
            std::string reference = scanner.value("xlink:href");
            if (reference.empty())
                reference = scanner.value("href");
            std::string target;
            if (referencedId(reference, target))
                drawing.elements.back().reference = drawing.idOf(std::move(target));
        } else if (name == "image") {
            const QString image = QString::fromStdString(scanner.value("xlink:href")).trimmed();
            if (!image.isEmpty())
                work.images.append(image);
        }
        if (!open.empty()) {
            Drawing::Element& parent = drawing.elements[static_cast<size_t>(open.back())];
            if (parent.lastChild >= 0)
                drawing.elements[static_cast<size_t>(parent.lastChild)].nextSibling = index;
            else
                parent.firstChild = index;
            parent.lastChild = index;
        }
        open.push_back(index);
    }
}

// Elements drawn from the root down, references followed: a walk over
// children and referenced ids (an id counts as its largest element) that
// finds a cycle as a node met again while still open, and the depth as the
// elements on the walk's path.
void countDrawn(const Drawing& drawing, SvgWork& work)
{
    const size_t elements = drawing.elements.size();
    const size_t nodes = elements + drawing.ids.size();
    enum : uint8_t { Unseen, Open, Done };
    std::vector<uint8_t> state(nodes, Unseen);
    std::vector<uint64_t> drawn(nodes, 0);
    std::vector<int> levels(nodes, 0);
    // An element's next child (then its reference); an id's next element.
    std::vector<int> cursor(nodes, -1);
    std::vector<uint8_t> referenceTaken(elements, 0);
    const auto isElement = [elements](size_t node) { return node < elements; };
    const auto open = [&](size_t node) {
        state[node] = Open;
        if (isElement(node)) {
            const Drawing::Element& element = drawing.elements[node];
            cursor[node] = element.definitions ? -1 : element.firstChild;
        } else {
            cursor[node] = drawing.ids[node - elements].first;
        }
    };
    std::vector<size_t> stack{0};
    int elementsOnPath = 1;
    open(0);
    while (!stack.empty()) {
        const size_t n = stack.back();
        int next = -1;
        if (cursor[n] >= 0) {
            next = cursor[n];
            cursor[n] = isElement(n) ? drawing.elements[static_cast<size_t>(next)].nextSibling
                                     : drawing.elements[static_cast<size_t>(next)].nextWithSameId;
        } else if (isElement(n) && !referenceTaken[n] && drawing.elements[n].reference >= 0) {
            referenceTaken[n] = 1;
            next = static_cast<int>(elements) + drawing.elements[n].reference;
            if (drawing.ids[static_cast<size_t>(drawing.elements[n].reference)].first >= 0)
                work.references = true;
        }
        if (next >= 0) {
            const auto m = static_cast<size_t>(next);
            if (state[m] == Open) {
                work.fault = SvgWork::Fault::Cyclic;
                return;
            }
            if (state[m] == Done) {
                if (elementsOnPath + levels[m] > SvgWork::maxDepth) {
                    work.fault = SvgWork::Fault::TooDeep;
                    return;
                }
                continue;
            }
            if (isElement(m) && ++elementsOnPath > SvgWork::maxDepth) {
                work.fault = SvgWork::Fault::TooDeep;
                return;
            }
            open(m);
            stack.push_back(m);
            continue;
        }
        // Every edge of n is done: its own count from its edges' counts.
        uint64_t sum = 0;
        int deepest = 0;
        if (isElement(n)) {
            const Drawing::Element& element = drawing.elements[n];
            sum = 1;
            if (!element.definitions) {
                for (int child = element.firstChild; child >= 0;
                     child = drawing.elements[static_cast<size_t>(child)].nextSibling) {
                    sum = plus(sum, drawn[static_cast<size_t>(child)]);
                    deepest = std::max(deepest, levels[static_cast<size_t>(child)]);
                }
            }
            if (element.reference >= 0) {
                const size_t target = elements + static_cast<size_t>(element.reference);
                sum = plus(sum, drawn[target]);
                deepest = std::max(deepest, levels[target]);
            }
            ++deepest;
            --elementsOnPath;
        } else {
            for (int member = drawing.ids[n - elements].first; member >= 0;
                 member = drawing.elements[static_cast<size_t>(member)].nextWithSameId) {
                sum = std::max(sum, drawn[static_cast<size_t>(member)]);
                deepest = std::max(deepest, levels[static_cast<size_t>(member)]);
            }
        }
        drawn[n] = sum;
        levels[n] = deepest;
        state[n] = Done;
        stack.pop_back();
    }
    work.drawn = drawn[0];
}

} // namespace

SvgWork SvgWork::of(const QByteArray& document)
{
    SvgWork work;
    const std::optional<QString> text = Base::XmlText::declared(document);
    if (!text) {
        work.fault = Fault::Encoding;
        return work;
    }
    Drawing drawing;
    if (readElements(*text, drawing, work))
        countDrawn(drawing, work);
    return work;
}

} // namespace ViewModel
