/*
 * Wraps a pugixml tree behind wide-string Node and Document types. A Node carries only an opaque
 * handle to a pugixml node; a null handle is an empty Node, and its methods then return nothing,
 * an empty value or false. Names and values reach pugixml as UTF-8 through Narrow and come back
 * through wide. Document owns the pugixml document inside Impl, loads it from a file or text and
 * writes it with its own declaration; Nodes point into that tree.
 */
#include "pal/xml.h"

#include "pal/text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <sstream>

namespace pal::xml {

namespace {

// A null handle gives pugixml's empty node, on which its lookups return empty nodes and
// attributes.
pugi::xml_node node(void* handle) {
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(handle));
}

std::string utf8(std::wstring_view s) {
    return pal::text::toUtf8(s);
}

// A name or a short value as the C string pugixml takes. The names of elements and attributes
// are short ASCII words, looked up tens of thousands of times while the frame's state is read
// and written: they are copied into a buffer on the stack, and only other text is converted into
// a string of its own.
class Narrow {
public:
    explicit Narrow(std::wstring_view s) {
        // The strict less-than leaves room for the terminator: up to 95 ASCII characters stay in
        // the buffer, while 96 characters, or "größe" at its ö, fall through to a full UTF-8
        // conversion.
        if (s.size() < sizeof(buffer_)) {
            std::size_t i = 0;
            for (; i < s.size() && static_cast<char32_t>(s[i]) < 0x80; ++i)
                buffer_[i] = static_cast<char>(s[i]);
            if (i == s.size()) {
                buffer_[i] = '\0';
                text_ = buffer_;
                return;
            }
        }
        converted_ = utf8(s);
        text_ = converted_.c_str();
    }
    // Copying is barred because text_ may point into this object's own buffer_; a copy would still
    // point at the source's.
    Narrow(const Narrow&) = delete;
    Narrow& operator=(const Narrow&) = delete;

    const char* c_str() const { return text_; }

private:
    char buffer_[96];
    std::string converted_;
    const char* text_ = nullptr;
};
std::wstring wide(const char* s) {
    return pal::text::fromUtf8(s == nullptr ? std::string_view() : std::string_view(s));
}

// Every element as-is; declarations, comments and processing instructions are not elements.
bool isElement(const pugi::xml_node& n) {
    return n.type() == pugi::node_element;
}

} // namespace

std::wstring Node::name() const {
    return wide(node(handle_).name());
}

bool Node::isNamed(std::wstring_view name) const {
    // A name holding a NUL is refused because its C string would end there: a, NUL, b would
    // otherwise match an element named "a".
    if (handle_ == nullptr || name.find(L'\0') != std::wstring_view::npos)
        return false;
    return std::strcmp(node(handle_).name(), Narrow(name).c_str()) == 0;
}

bool Node::hasAttribute(std::wstring_view name) const {
    return handle_ != nullptr && !node(handle_).attribute(Narrow(name).c_str()).empty();
}

std::optional<std::wstring> Node::attribute(std::wstring_view name) const {
    if (handle_ == nullptr)
        return std::nullopt;
    const pugi::xml_attribute a = node(handle_).attribute(Narrow(name).c_str());
    // pugixml returns an empty attribute when the name is absent, so absence is told apart from a
    // present but empty value.
    if (a.empty())
        return std::nullopt;
    return wide(a.value());
}

std::wstring Node::attribute(std::wstring_view name, std::wstring_view fallback) const {
    auto value = attribute(name);
    // The fallback is used only when the attribute is missing; one present with an empty value
    // yields the empty string.
    return value ? *value : std::wstring(fallback);
}

std::vector<std::pair<std::wstring, std::wstring>> Node::attributes() const {
    std::vector<std::pair<std::wstring, std::wstring>> out;
    if (handle_ == nullptr)
        return out;
    const auto all = node(handle_).attributes();
    out.reserve(static_cast<std::size_t>(std::distance(all.begin(), all.end())));
    for (const pugi::xml_attribute& a : all)
        out.emplace_back(wide(a.name()), wide(a.value()));
    return out;
}

void Node::setAttribute(std::wstring_view name, std::wstring_view value) {
    if (handle_ == nullptr)
        return;
    pugi::xml_node n = node(handle_);
    const Narrow key(name);
    // Changes the first attribute of that name and appends one only when none exists, whereas
    // appendAttribute always appends, even a duplicate.
    pugi::xml_attribute a = n.attribute(key.c_str());
    if (a.empty())
        a = n.append_attribute(key.c_str());
    a.set_value(Narrow(value).c_str());
}

void Node::appendAttribute(std::wstring_view name, std::wstring_view value) {
    if (handle_ != nullptr)
        node(handle_).append_attribute(Narrow(name).c_str()).set_value(Narrow(value).c_str());
}

bool Node::removeAttribute(std::wstring_view name) {
    return handle_ != nullptr && node(handle_).remove_attribute(Narrow(name).c_str());
}

std::wstring Node::text() const {
    // pugixml's text() reads the first text or CDATA child, so an element with none, or an empty
    // Node, yields an empty string.
    return handle_ == nullptr ? std::wstring() : wide(node(handle_).text().get());
}

void Node::setText(std::wstring_view value) {
    if (handle_ != nullptr)
        node(handle_).text().set(utf8(value).c_str());
}

Node Node::child(std::wstring_view name) const {
    if (handle_ == nullptr)
        return {};
    return Node(node(handle_).child(Narrow(name).c_str()).internal_object());
}

Node Node::firstChild() const {
    if (handle_ == nullptr)
        return {};
    // Text, comments and other non-element children are stepped over, so this and nextSibling()
    // walk elements only.
    for (pugi::xml_node c = node(handle_).first_child(); c; c = c.next_sibling()) {
        if (isElement(c))
            return Node(c.internal_object());
    }
    return {};
}

Node Node::nextSibling() const {
    if (handle_ == nullptr)
        return {};
    for (pugi::xml_node c = node(handle_).next_sibling(); c; c = c.next_sibling()) {
        if (isElement(c))
            return Node(c.internal_object());
    }
    return {};
}

Node Node::nextSibling(std::wstring_view name) const {
    if (handle_ == nullptr)
        return {};
    return Node(node(handle_).next_sibling(Narrow(name).c_str()).internal_object());
}

Node Node::parent() const {
    if (handle_ == nullptr)
        return {};
    pugi::xml_node p = node(handle_).parent();
    // The root element's parent is the document node, not an element, so climbing stops there with
    // an empty Node.
    return isElement(p) ? Node(p.internal_object()) : Node();
}

std::vector<Node> Node::children() const {
    std::vector<Node> out;
    for (Node c = firstChild(); c; c = c.nextSibling())
        out.push_back(c);
    return out;
}

std::vector<Node::Piece> Node::content() const {
    std::vector<Piece> out;
    if (handle_ == nullptr)
        return out;
    // Keeps elements and text in document order; a Piece with an empty Node carries text, and
    // comments or instructions are left out.
    for (pugi::xml_node c = node(handle_).first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element)
            out.push_back({Node(c.internal_object()), {}});
        else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            out.push_back({Node(), wide(c.value())});
    }
    return out;
}

std::vector<Node> Node::children(std::wstring_view name) const {
    std::vector<Node> out;
    if (handle_ == nullptr)
        return out;
    const std::string key = utf8(name);
    for (pugi::xml_node c = node(handle_).child(key.c_str()); c; c = c.next_sibling(key.c_str()))
        out.push_back(Node(c.internal_object()));
    return out;
}

Node Node::appendChild(std::wstring_view name) {
    if (handle_ == nullptr)
        return {};
    return Node(node(handle_).append_child(Narrow(name).c_str()).internal_object());
}

Node Node::appendCopy(const Node& source) {
    if (handle_ == nullptr || source.handle_ == nullptr)
        return {};
    // pugixml copies the whole subtree, so the source may belong to another document and stays as
    // it was.
    return Node(node(handle_).append_copy(node(source.handle_)).internal_object());
}

bool Node::removeChild(const Node& child) {
    return handle_ != nullptr && child.handle_ != nullptr && node(handle_).remove_child(node(child.handle_));
}

void Node::removeChildren() {
    if (handle_ != nullptr)
        node(handle_).remove_children();
}

struct Document::Impl {
    pugi::xml_document doc;
};

Document::Document() : impl_(std::make_unique<Impl>()) {}
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

namespace {

LoadResult outcome(const pugi::xml_parse_result& r, const std::string& where) {
    LoadResult out;
    out.ok = static_cast<bool>(r);
    // The message names the file path or "text", then pugixml's description and the byte offset of
    // the error.
    if (!out.ok)
        out.message = where + ": " + r.description() + " at offset " + std::to_string(r.offset);
    return out;
}

} // namespace

LoadResult Document::loadFile(const std::filesystem::path& file) {
    const pugi::xml_parse_result r =
        impl_->doc.load_file(file.c_str(), pugi::parse_default, pugi::encoding_auto);
    // A failed parse leaves no partial tree: the document is emptied, so root() gives an empty
    // Node.
    if (!r)
        impl_->doc.reset();
    return outcome(r, file.string());
}

LoadResult Document::loadString(std::string_view utf8Text) {
    const pugi::xml_parse_result r =
        impl_->doc.load_buffer(utf8Text.data(), utf8Text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r)
        impl_->doc.reset();
    return outcome(r, "text");
}

Node Document::root() const {
    return Node(impl_->doc.document_element().internal_object());
}

Node Document::resetRoot(std::wstring_view name) {
    // Drops the whole tree first, so Nodes taken from this document before the call no longer name
    // anything in it.
    impl_->doc.reset();
    return Node(impl_->doc.append_child(utf8(name).c_str()).internal_object());
}

Node Document::assignCopy(const Node& element) {
    if (!element)
        return {};
    // Copy first: the element may belong to this very document.
    pugi::xml_document copy;
    copy.append_copy(node(element.handle_));
    // reset(copy) replaces this document's tree with a copy of the temporary one, which is freed
    // on return.
    impl_->doc.reset(copy);
    return root();
}

std::string Document::toString(const Declaration& declaration) const {
    std::ostringstream out;
    // With an empty encoding the attribute is left out, giving for example <?xml version="1.0"?>.
    out << "<?xml version=\"" << utf8(declaration.version) << '"';
    if (!declaration.encoding.empty())
        out << " encoding=\"" << utf8(declaration.encoding) << '"';
    out << "?>\n";
    // The declaration is ours; pugixml writes only the elements.
    for (pugi::xml_node c = impl_->doc.first_child(); c; c = c.next_sibling()) {
        // Each remaining top-level node is printed with tab indentation and UTF-8 encoding after
        // the hand-written declaration.
        if (c.type() != pugi::node_declaration)
            c.print(out, "\t", pugi::format_default, pugi::encoding_utf8);
    }
    return out.str();
}

WriteOutcome Document::save(const std::filesystem::path& file, const Declaration& declaration) const {
    return writeFileAtomically(file, toString(declaration));
}

WriteOutcome Document::saveUnlessSame(const std::filesystem::path& file,
                                      const Declaration& declaration) const {
    return writeFileUnlessSame(file, toString(declaration));
}

} // namespace pal::xml
