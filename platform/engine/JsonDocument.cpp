/*
 * Turns JSON into a read-only tree of nodes whose lists and copied texts sit in large blocks owned
 * by the document. There are two ways in: readPlain parses simple ASCII text directly and gives up
 * on whatever it does not handle, while fromJson converts a tree the library has already parsed.
 * Both hand finished containers, children first, to the same builder, which places them in the
 * blocks. The way back to the library's type is toJson, or assignTo when an existing value can be
 * reused.
 */
#include "JsonDocument.h"

#include "JsonRead.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace engine {

// Fills a document's blocks. Values are made innermost first: a container's elements are gathered on a stack
// while it is read, then copied side by side into the blocks when it closes.
class JsonDocumentBuilder {
public:
    explicit JsonDocumentBuilder(JsonDocument& doc) : doc_(doc) {}

    static JsonNode scalar(JsonNode::Kind kind, JsonNode::Payload value) {
        JsonNode n;
        n.kind_ = kind;
        n.u_ = value;
        return n;
    }
    static JsonNode boolean(bool b) { return scalar(JsonNode::Kind::Boolean, {.boolean = b}); }
    static JsonNode integer(std::int64_t v) { return scalar(JsonNode::Kind::Integer, {.integer = v}); }
    static JsonNode whole(std::uint64_t v) { return scalar(JsonNode::Kind::Unsigned, {.whole = v}); }
    static JsonNode number(double v) { return scalar(JsonNode::Kind::Float, {.number = v}); }
    // A text that stays where it is (in the document's own text).
    static JsonNode view(std::string_view s) {
        JsonNode n = scalar(JsonNode::Kind::String, {.chars = s.data()});
        n.size_ = static_cast<std::uint32_t>(s.size());
        return n;
    }
    // A text copied into the blocks.
    JsonNode copy(std::string_view s) { return view(copyText(s)); }
    std::string_view copyText(std::string_view s) {
        char* to = allocate<char>(s.size());
        if (!s.empty()) std::memcpy(to, s.data(), s.size());
        return {to, s.size()};
    }
    // Copies the items, so the caller may reuse or shrink its own buffer right after the call.
    JsonNode array(std::span<const JsonNode> items) {
        JsonNode n = scalar(JsonNode::Kind::Array, {.items = place(items)});
        n.size_ = static_cast<std::uint32_t>(items.size());
        return n;
    }
    // The members in key order, as the library's document keeps them.
    JsonNode object(std::span<const JsonMember> members) {
        // Does no sorting itself: PlainReader sorts before calling, and convert passes on the
        // library's order.
        JsonNode n = scalar(JsonNode::Kind::Object, {.members = place(members)});
        n.size_ = static_cast<std::uint32_t>(members.size());
        return n;
    }
    void setRoot(const JsonNode& root) { doc_.root_ = root; }

private:
    static constexpr std::size_t kBlockSize = 64 * 1024;

    template <typename T>
    const T* place(std::span<const T> values) {
        // An empty container takes no room in the blocks and holds a null pointer with size 0.
        if (values.empty()) return nullptr;
        T* to = allocate<T>(values.size());
        std::uninitialized_copy(values.begin(), values.end(), to);
        return to;
    }

    template <typename T>
    T* allocate(std::size_t n) {
        static_assert(std::is_trivially_destructible_v<T>, "the blocks are freed without running destructors");
        const std::size_t bytes = n * sizeof(T);
        // Rounds the fill level up to the type's alignment, a power of two: with 13 bytes used and
        // alignment 8, (13 + 7) & ~7 gives 16.
        std::size_t at = (used_ + alignof(T) - 1) & ~(alignof(T) - 1);
        // Opens a new block when the request does not fit; the tail of the old one stays unused.
        // Earlier blocks are never moved or resized, so pointers already handed out remain valid.
        // A request above 64 KiB gets a block of exactly its own size.
        if (block_ == nullptr || at + bytes > capacity_) {
            capacity_ = std::max(kBlockSize, bytes);
            doc_.blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(capacity_));
            block_ = doc_.blocks_.back().get();
            at = 0;
        }
        used_ = at + bytes;
        return reinterpret_cast<T*>(block_ + at);
    }

    JsonDocument& doc_;
    // The newest entry of the document's blocks; used_ and capacity_ describe this block alone.
    std::byte* block_ = nullptr;
    std::size_t used_ = 0, capacity_ = 0;
};

namespace {

bool keyBefore(const JsonMember& a, const JsonMember& b) { return a.key < b.key; }

// See JsonDocument::readPlain.
class PlainReader {
public:
    PlainReader(std::string_view text, JsonDocumentBuilder& out)
        : p_(text.data()), end_(text.data() + text.size()), out_(out) {}

    // Accepts exactly one value with optional white space around it; "1 2" fails because the 2 is
    // left over.
    bool document(JsonNode& root) {
        space();
        if (!value(root)) return false;
        space();
        return p_ == end_;
    }

private:
    void space() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    bool take(char c) {
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }

    // Picks the reader from the first character. The caller has skipped white space; on success p_
    // stands just past the value. A character that starts no value ends up in number(), which
    // refuses it.
    bool value(JsonNode& out) {
        if (p_ == end_) return false;
        switch (*p_) {
        case '{': return object(out);
        case '[': return array(out);
        case '"': {
            std::string_view s;
            if (!string(s)) return false;
            out = JsonDocumentBuilder::view(s);
            return true;
        }
        case 't': return word("true", out, JsonDocumentBuilder::boolean(true));
        case 'f': return word("false", out, JsonDocumentBuilder::boolean(false));
        case 'n': return word("null", out, JsonNode());
        default: return number(out);
        }
    }

    bool word(std::string_view w, JsonNode& out, JsonNode v) {
        // The length is checked first so the comparison stays inside the text. What follows the
        // word is left to the caller: in "truex" the word matches, then the x fails as neither
        // comma, closing bracket nor end.
        if (static_cast<std::size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) return false;
        p_ += w.size();
        out = v;
        return true;
    }

    // The elements of a list up to `close`, each read by `element`; false at the first fault.
    template <typename Element>
    bool elements(char close, Element element) {
        space();
        // An immediate close is accepted only here, before the first element. After a comma an
        // element must follow, so "[1,]" fails.
        if (take(close)) return true;
        for (;;) {
            if (!element()) return false;
            space();
            if (take(close)) return true;
            if (!take(',')) return false;
            space();
        }
    }

    bool object(JsonNode& out) {
        // Bounds the recursion. A failed read leaves depth_ and the stacks as they are, since the
        // first fault ends the whole parse.
        if (++depth_ > kJsonMaxDepth) return false;
        ++p_;
        // Members from mark on belong to this object; those below belong to enclosing ones. In
        // {"x":0,"a":{"b":1}} the inner object starts at mark 1, after x, and shrinks the stack
        // back to 1 before a is pushed.
        const std::size_t mark = members_.size();
        const bool read = elements('}', [&] {
            std::string_view key;
            if (p_ == end_ || *p_ != '"' || !string(key)) return false;
            space();
            if (!take(':')) return false;
            space();
            // Read into a local, because nested objects may grow members_ and move its storage.
            JsonNode v;
            if (!value(v)) return false;
            members_.push_back({key, v});
            return true;
        });
        if (!read) return false;
        const auto first = members_.begin() + static_cast<std::ptrdiff_t>(mark);
        std::sort(first, members_.end(), keyBefore);
        const auto same = [](const JsonMember& a, const JsonMember& b) { return a.key == b.key; };
        // Sorting has made equal keys neighbours, so one pass finds a duplicate. A duplicate fails
        // the whole read.
        if (std::adjacent_find(first, members_.end(), same) != members_.end()) return false;
        out = out_.object({members_.data() + mark, members_.size() - mark});
        members_.resize(mark);
        --depth_;
        return true;
    }

    bool array(JsonNode& out) {
        if (++depth_ > kJsonMaxDepth) return false;
        ++p_;
        const std::size_t mark = items_.size();
        const bool read = elements(']', [&] {
            JsonNode v;
            if (!value(v)) return false;
            items_.push_back(v);
            return true;
        });
        if (!read) return false;
        out = out_.array({items_.data() + mark, items_.size() - mark});
        items_.resize(mark);
        --depth_;
        return true;
    }

    // A text without escapes stays in place; one with escapes is decoded into the document.
    bool string(std::string_view& out) {
        ++p_;
        const char* start = p_;
        while (p_ != end_ && *p_ != '"' && *p_ != '\\') {
            const auto c = static_cast<unsigned char>(*p_);
            // Raw control characters and every non-ASCII byte end the plain read.
            if (c < 0x20 || c >= 0x80) return false;
            ++p_;
        }
        if (p_ == end_) return false;
        if (*p_ == '"') {
            out = {start, static_cast<std::size_t>(p_ - start)};
            ++p_;
            return true;
        }
        // At the first backslash the part read so far moves to the scratch buffer, and decoding
        // goes on from there. The buffer is reused by the next such string, hence the copy into
        // the blocks at the closing quote.
        decoded_.assign(start, p_);
        while (p_ != end_) {
            const auto c = static_cast<unsigned char>(*p_++);
            if (c == '"') {
                out = out_.copyText(decoded_);
                return true;
            }
            if (c < 0x20 || c >= 0x80) return false;
            if (c != '\\') {
                decoded_ += static_cast<char>(c);
                continue;
            }
            if (p_ == end_) return false;
            switch (*p_++) {
            case '"': decoded_ += '"'; break;
            case '\\': decoded_ += '\\'; break;
            case '/': decoded_ += '/'; break;
            case 'b': decoded_ += '\b'; break;
            case 'f': decoded_ += '\f'; break;
            case 'n': decoded_ += '\n'; break;
            case 'r': decoded_ += '\r'; break;
            case 't': decoded_ += '\t'; break;
            default: return false;  // \u and anything else: the library's
            }
        }
        return false;
    }

    // -? (0 | [1-9][0-9]*) (.[0-9]+)? ([eE][+-]?[0-9]+)?; a whole number is signed when negative, else unsigned.
    bool number(JsonNode& out) {
        const char* start = p_;
        auto digits = [this] {
            const char* from = p_;
            while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
            return p_ - from;
        };
        const bool negative = take('-');
        if (p_ == end_) return false;
        // A leading zero stands alone: for "012" only the 0 is taken, and the caller fails on the
        // 1.
        if (*p_ == '0') ++p_;
        else if (digits() == 0) return false;
        bool whole = true;
        if (take('.')) {
            whole = false;
            if (digits() == 0) return false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (!take('+')) take('-');
            if (digits() == 0) return false;
        }
        // Whole numbers must fit 64 bits: 18446744073709551615 is read as unsigned, one more fails
        // the read instead of becoming a rounded double. A fraction or exponent makes it a float
        // even when the value is whole, as in 1.0.
        if (whole && negative) {
            std::int64_t v = 0;
            if (std::from_chars(start, p_, v).ec != std::errc()) return false;
            out = JsonDocumentBuilder::integer(v);
        } else if (whole) {
            std::uint64_t v = 0;
            if (std::from_chars(start, p_, v).ec != std::errc()) return false;
            out = JsonDocumentBuilder::whole(v);
        } else {
            double v = 0;
            const auto [stop, ec] = std::from_chars(start, p_, v);
            if (ec != std::errc() || stop != p_) return false;
            out = JsonDocumentBuilder::number(v);
        }
        return true;
    }

    const char* p_;
    const char* end_;
    JsonDocumentBuilder& out_;
    std::size_t depth_ = 0;
    // The elements and members of the containers being read, innermost last.
    std::vector<JsonNode> items_;
    std::vector<JsonMember> members_;
    std::string decoded_;
};

// Converts depth first, so a container's children are in the blocks before its own list is placed.
// Keys and texts are copied, which leaves the result independent of j.
JsonNode convert(const Json& j, JsonDocumentBuilder& out) {
    switch (j.type()) {
    case Json::value_t::boolean: return JsonDocumentBuilder::boolean(j.get<bool>());
    case Json::value_t::number_integer: return JsonDocumentBuilder::integer(j.get<std::int64_t>());
    case Json::value_t::number_unsigned: return JsonDocumentBuilder::whole(j.get<std::uint64_t>());
    case Json::value_t::number_float: return JsonDocumentBuilder::number(j.get<double>());
    case Json::value_t::string: return out.copy(j.get_ref<const std::string&>());
    case Json::value_t::array: {
        std::vector<JsonNode> items;
        items.reserve(j.size());
        for (const Json& e : j) items.push_back(convert(e, out));
        return out.array(items);
    }
    case Json::value_t::object: {
        // The library's members come in key order already.
        std::vector<JsonMember> members;
        members.reserve(j.size());
        for (auto it = j.begin(); it != j.end(); ++it) members.push_back({out.copyText(it.key()), convert(it.value(), out)});
        return out.object(members);
    }
    default: return JsonNode();  // null; the parser makes nothing else
    }
}

} // namespace

// Scans the members in turn and returns null when no key matches. The pointer leads into the
// document's blocks and is good only while they live.
const JsonNode* JsonNode::find(std::string_view key) const {
    for (const JsonMember& m : members())
        if (m.key == key) return &m.value;
    return nullptr;
}

Json JsonNode::toJson() const {
    switch (kind_) {
    case Kind::Null: return Json();
    case Kind::Boolean: return u_.boolean;
    case Kind::Integer: return u_.integer;
    case Kind::Unsigned: return u_.whole;
    case Kind::Float: return u_.number;
    case Kind::String: return std::string(text());
    case Kind::Array: {
        Json a = Json::array();
        Json::array_t& list = *a.get_ptr<Json::array_t*>();
        list.reserve(size_);
        for (const JsonNode& e : items()) list.push_back(e.toJson());
        return a;
    }
    case Kind::Object: {
        Json o = Json::object();
        Json::object_t& map = *o.get_ptr<Json::object_t*>();
        // Members are in key order, so the end is always the right hint and each insertion avoids
        // a search.
        for (const JsonMember& m : members()) map.emplace_hint(map.end(), std::string(m.key), m.value.toJson());
        return o;
    }
    }
    return Json();
}

// Writes the same value as toJson but keeps the storage of strings and arrays where the kinds
// match. Assigning ["x",7] to ["ab","cd",3] shrinks the list to two, refills the first string and
// replaces the second element. Objects are always rebuilt.
void JsonNode::assignTo(Json& out) const {
    if (kind_ == Kind::String && out.is_string()) {
        out.get_ref<std::string&>().assign(text());
    } else if (kind_ == Kind::Array && out.is_array()) {
        Json::array_t& list = *out.get_ptr<Json::array_t*>();
        list.resize(size_);
        for (std::size_t i = 0; i < size_; ++i) u_.items[i].assignTo(list[i]);
    } else {
        out = toJson();
    }
}

std::optional<JsonDocument> JsonDocument::readPlain(std::string_view text) {
    JsonDocument doc;
    JsonDocumentBuilder out(doc);
    JsonNode root;
    if (!PlainReader(text, out).document(root)) return std::nullopt;
    out.setRoot(root);
    // Moving the document keeps its nodes valid, as they point to heap blocks and the source text,
    // not into the document object.
    return doc;
}

JsonDocument JsonDocument::fromJson(const Json& json) {
    JsonDocument doc;
    JsonDocumentBuilder out(doc);
    out.setRoot(convert(json, out));
    return doc;
}

} // namespace engine
