#include "JsonDocument.h"

#include "JsonRead.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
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
    // A text that stays where it is (in the blocks already).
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
    JsonNode array(std::span<const JsonNode> items) {
        JsonNode n = scalar(JsonNode::Kind::Array, {.items = place(items)});
        n.size_ = static_cast<std::uint32_t>(items.size());
        return n;
    }
    // The members in key order, as the library's document keeps them.
    JsonNode object(std::span<const JsonMember> members) {
        JsonNode n = scalar(JsonNode::Kind::Object, {.members = place(members)});
        n.size_ = static_cast<std::uint32_t>(members.size());
        return n;
    }
    void setRoot(const JsonNode& root) { doc_.root_ = root; }

private:
    static constexpr std::size_t kBlockSize = 64 * 1024;

    template <typename T>
    const T* place(std::span<const T> values) {
        if (values.empty()) return nullptr;
        T* to = allocate<T>(values.size());
        std::uninitialized_copy(values.begin(), values.end(), to);
        return to;
    }

    template <typename T>
    T* allocate(std::size_t n) {
        static_assert(std::is_trivially_destructible_v<T>, "the blocks are freed without running destructors");
        const std::size_t bytes = n * sizeof(T);
        std::size_t at = (used_ + alignof(T) - 1) & ~(alignof(T) - 1);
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
    std::byte* block_ = nullptr;
    std::size_t used_ = 0, capacity_ = 0;
};

namespace {

bool keyBefore(const JsonMember& a, const JsonMember& b) { return a.key < b.key; }

// Whether the text may hold the whole number -0 (a "-0" not followed by a fraction, an exponent or a digit),
// counting texts too: the fast parser reads it as the 0 of "0", the library as a signed 0.
bool mayHoldNegativeZero(std::string_view text) {
    for (std::size_t at = text.find("-0"); at != std::string_view::npos; at = text.find("-0", at + 2)) {
        const char next = at + 2 < text.size() ? text[at + 2] : ' ';
        if (next != '.' && next != 'e' && next != 'E' && (next < '0' || next > '9')) return true;
    }
    return false;
}

// Copies what the fast parser read into the document's blocks. Gives up (false) wherever the library's document
// would hold something else: two members with one key (the library keeps one), the whole number -0 (the library
// keeps it signed) or -0.0 (kept apart from the 0.0 of "0.0" for the same reason), nesting past kJsonMaxDepth (the
// library's reading words that error).
class FastCopy {
public:
    FastCopy(JsonDocumentBuilder& out, std::string_view text) : out_(out), text_(text) {}

    bool value(simdjson::dom::element e, JsonNode& out, std::size_t depth) {
        using simdjson::dom::element_type;
        switch (e.type()) {
        case element_type::ARRAY: return array(e.get_array().value_unsafe(), out, depth + 1);
        case element_type::OBJECT: return object(e.get_object().value_unsafe(), out, depth + 1);
        case element_type::INT64: {
            // The library's document keeps a whole number that is not negative as unsigned.
            const std::int64_t v = e.get_int64().value_unsafe();
            if (v == 0 && !zeroChecked_) {
                zeroChecked_ = true;
                if (mayHoldNegativeZero(text_)) return false;
            }
            out = v < 0 ? JsonDocumentBuilder::integer(v) : JsonDocumentBuilder::whole(static_cast<std::uint64_t>(v));
            return true;
        }
        case element_type::UINT64: out = JsonDocumentBuilder::whole(e.get_uint64().value_unsafe()); return true;
        case element_type::DOUBLE: {
            const double v = e.get_double().value_unsafe();
            if (v == 0.0 && std::signbit(v)) return false;
            out = JsonDocumentBuilder::number(v);
            return true;
        }
        case element_type::STRING: out = out_.copy(e.get_string().value_unsafe()); return true;
        case element_type::BOOL: out = JsonDocumentBuilder::boolean(e.get_bool().value_unsafe()); return true;
        case element_type::NULL_VALUE: out = JsonNode(); return true;
        }
        return false;
    }

private:
    bool array(simdjson::dom::array a, JsonNode& out, std::size_t depth) {
        if (depth > kJsonMaxDepth) return false;
        const std::size_t mark = items_.size();
        for (simdjson::dom::element e : a) {
            JsonNode v;
            if (!value(e, v, depth)) return false;
            items_.push_back(v);
        }
        out = out_.array({items_.data() + mark, items_.size() - mark});
        items_.resize(mark);
        return true;
    }

    bool object(simdjson::dom::object o, JsonNode& out, std::size_t depth) {
        if (depth > kJsonMaxDepth) return false;
        const std::size_t mark = members_.size();
        for (simdjson::dom::key_value_pair m : o) {
            JsonNode v;
            if (!value(m.value, v, depth)) return false;
            members_.push_back({out_.copyText(m.key), v});
        }
        const auto first = members_.begin() + static_cast<std::ptrdiff_t>(mark);
        std::sort(first, members_.end(), keyBefore);
        const auto same = [](const JsonMember& a, const JsonMember& b) { return a.key == b.key; };
        if (std::adjacent_find(first, members_.end(), same) != members_.end()) return false;
        out = out_.object({members_.data() + mark, members_.size() - mark});
        members_.resize(mark);
        return true;
    }

    JsonDocumentBuilder& out_;
    std::string_view text_;
    bool zeroChecked_ = false;
    // The elements and members of the containers being copied, innermost last.
    std::vector<JsonNode> items_;
    std::vector<JsonMember> members_;
};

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
        for (const JsonMember& m : members()) map.emplace_hint(map.end(), std::string(m.key), m.value.toJson());
        return o;
    }
    }
    return Json();
}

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

std::optional<JsonDocument> JsonDocument::readFast(std::string_view text) {
    // The parser's buffers are sized to the largest text it has read; one per thread keeps them for the next
    // text, which saves touching fresh memory for every load. What it holds is scratch between two reads.
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) return std::nullopt;
    JsonDocument doc;
    JsonDocumentBuilder out(doc);
    JsonNode node;
    if (!FastCopy(out, text).value(root, node, 0)) return std::nullopt;
    out.setRoot(node);
    return doc;
}

JsonDocument JsonDocument::fromJson(const Json& json) {
    JsonDocument doc;
    JsonDocumentBuilder out(doc);
    out.setRoot(convert(json, out));
    return doc;
}

} // namespace engine
