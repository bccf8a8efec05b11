/*
 * Reads and writes the everyday part of JSON in a single pass and leaves the rest to the JSON
 * library. The reader and the writer throw NotPlain as soon as they meet something outside that
 * part; parsePlainJson turns it into none, while dumpJson drops what was written so far and dumps
 * the whole value with the library. Both sides share one UTF-8 check. A change here must keep the
 * results equal to those of Json::parse and Json::dump, since either path may serve a given value.
 */
#include "common/plain_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>

namespace {

// Bounds the reader's recursion: the outermost array or object has depth 1, so 64 nested ones are
// read and the 65th throws.
constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxPlainDigits = 18; // any 18 digits fit in 64 bits

// The text leaves the plain form; caught where the reader or writer starts.
struct NotPlain {};

// The bytes a JSON string holds as they are, each an ASCII character of its own.
constexpr std::array<bool, 256> kPlainAscii = [] {
    std::array<bool, 256> plain{};
    // 0x7F counts as plain, as JSON escapes only the quote, the backslash and what lies below
    // 0x20. Bytes from 0x80 stay false and go through the UTF-8 check.
    for (std::size_t byte = 0x20; byte < 0x80; ++byte)
        plain[byte] = byte != '"' && byte != '\\';
    return plain;
}();

bool within(unsigned byte, unsigned low, unsigned high)
{
    return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 sequence at `at` (RFC 3629: no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at)
{
    // Past the end reads as 0, which fits no range of a following byte, so a sequence cut off by
    // the end of the text fails without a length check.
    const auto byteAt = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byteAt(at);
    const unsigned second = byteAt(at + 1);
    // Starts at the third byte: the second has a range that depends on the lead and is checked
    // with it.
    const auto continuations = [&](std::size_t count) {
        for (std::size_t i = 2; i < count; ++i) {
            if (!within(byteAt(at + i), 0x80, 0xBF))
                return false;
        }
        return true;
    };
    if (within(lead, 0xC2, 0xDF) && within(second, 0x80, 0xBF))
        return 2;
    // E2 82 AC passes as three bytes. E0 80 80 is overlong and fails because the second byte must
    // be at least A0; ED A0 80 would be the surrogate U+D800 and fails because it may be at most
    // 9F.
    const bool three = (lead == 0xE0 && within(second, 0xA0, 0xBF)) ||
                       ((within(lead, 0xE1, 0xEC) || within(lead, 0xEE, 0xEF)) && within(second, 0x80, 0xBF)) ||
                       (lead == 0xED && within(second, 0x80, 0x9F));
    if (three && continuations(3))
        return 3;
    // F0 needs a second byte from 90, or the form is overlong; F4 stops at 8F, as F4 90 80 80
    // would be U+110000.
    const bool four = (lead == 0xF0 && within(second, 0x90, 0xBF)) || (within(lead, 0xF1, 0xF3) && within(second, 0x80, 0xBF)) ||
                      (lead == 0xF4 && within(second, 0x80, 0x8F));
    if (four && continuations(4))
        return 4;
    return 0;
}

// Recursive descent with one reading position. Each method for a value starts at its first
// character and leaves m_at just past its last. The text is viewed, not copied, so it must outlive
// the reader.
class PlainJsonReader {
public:
    explicit PlainJsonReader(std::string_view text) : m_text(text) {}

    Json document()
    {
        Json result = value(0);
        skipSpace();
        // Only white space may follow the value: for the text 1 2 the position stops at 2 of 3,
        // and the text is refused.
        if (m_at != m_text.size())
            throw NotPlain{};
        return result;
    }

private:
    // The end of the text reads as a NUL, which matches no character the grammar looks for, so
    // text cut short ends in a throw.
    char peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
    unsigned byteAt(std::size_t at) const { return at < m_text.size() ? static_cast<unsigned char>(m_text[at]) : 0; }

    void skipSpace()
    {
        // Just the four characters JSON counts as space; another, such as a form feed, is refused
        // by whichever check comes next.
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r' || m_text[m_at] == '\t'))
            ++m_at;
    }

    void expect(char c)
    {
        if (peek() != c)
            throw NotPlain{};
        ++m_at;
    }

    Json value(int depth)
    {
        skipSpace();
        switch (peek()) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"':
            return Json(string());
        case 't':
            return literal("true", Json(true));
        case 'f':
            return literal("false", Json(false));
        case 'n':
            return literal("null", Json(nullptr));
        default:
            // Also takes the end of the text and characters that start no value, a byte order mark
            // among them: number then finds an empty token and throws.
            return number();
        }
    }

    Json object(int depth)
    {
        if (depth > kMaxDepth)
            throw NotPlain{};
        ++m_at;
        Json result = Json::object();
        skipSpace();
        if (peek() == '}') {
            ++m_at;
            return result;
        }
        while (true) {
            skipSpace();
            if (peek() != '"')
                throw NotPlain{};
            std::string key = string();
            skipSpace();
            expect(':');
            // A repeated key keeps its first place and takes the last value, as with Json::parse.
            result[std::move(key)] = value(depth);
            skipSpace();
            if (peek() != ',')
                break;
            // The next round demands a key, so a trailing comma before the closing brace throws.
            ++m_at;
        }
        expect('}');
        return result;
    }

    Json array(int depth)
    {
        if (depth > kMaxDepth)
            throw NotPlain{};
        ++m_at;
        Json result = Json::array();
        skipSpace();
        if (peek() == ']') {
            ++m_at;
            return result;
        }
        while (true) {
            // After a comma a value must follow; a closing bracket there ends up in number as an
            // empty token and throws.
            result.push_back(value(depth));
            skipSpace();
            if (peek() != ',')
                break;
            ++m_at;
        }
        expect(']');
        return result;
    }

    Json literal(std::string_view word, Json result)
    {
        // substr stops at the end of the text, so a cut-off word compares unequal. Letters after a
        // whole word, as in truex, are left for the caller's next check to refuse.
        if (m_text.substr(m_at, word.size()) != word)
            throw NotPlain{};
        m_at += word.size();
        return result;
    }

    // Integers of up to 18 digits here; every other number as Json::parse reads it (which also
    // refuses what is no number). An unsigned integer unless negative, as Json::parse makes it.
    Json number()
    {
        const std::size_t start = m_at;
        // Takes in every character a number can hold without checking their order; a token such as
        // 1-2 is then refused as a whole by Json::parse.
        while (m_at < m_text.size() && std::string_view("0123456789+-.eE").find(m_text[m_at]) != std::string_view::npos)
            ++m_at;
        const std::string_view token = m_text.substr(start, m_at - start);
        const bool negative = !token.empty() && token.front() == '-';
        const std::string_view digits = token.substr(negative ? 1 : 0);
        // A leading zero is left out here, so 007 goes to Json::parse and is refused, while a lone
        // 0 is plain. For -42 the digits are 42, the magnitude 42 and the result a signed -42.
        const bool plain = !digits.empty() && digits.size() <= kMaxPlainDigits && (digits.size() == 1 || digits.front() != '0') &&
                           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (plain) {
            std::int64_t magnitude = 0;
            // The result needs no check: the token is known to be all digits and too short to
            // overflow.
            std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
            return negative ? Json(-magnitude) : Json(static_cast<std::uint64_t>(magnitude));
        }
        // The last argument turns exceptions off, so bad text comes back as a discarded value.
        Json parsed = Json::parse(token.begin(), token.end(), nullptr, false);
        if (parsed.is_discarded() || !parsed.is_number())
            throw NotPlain{};
        return parsed;
    }

    // The simple escapes here; \u escapes, control characters and malformed UTF-8 are not plain.
    std::string string()
    {
        ++m_at;
        std::string result;
        // The first byte not yet copied. Plain stretches are appended whole at the next escape or
        // at the closing quote, and run then restarts after the escape.
        std::size_t run = m_at;
        while (true) {
            const unsigned c = byteAt(m_at);
            if (c == '"') {
                result.append(m_text.substr(run, m_at - run));
                ++m_at;
                return result;
            }
            if (c == '\\') {
                result.append(m_text.substr(run, m_at - run));
                // A backslash at the very end gives 0 here, which unescaped refuses, so the step
                // of two can't pass the end of the text.
                result.push_back(unescaped(byteAt(m_at + 1)));
                m_at += 2;
                run = m_at;
            } else if (c < 0x20) {
                throw NotPlain{}; // the end of the text included
            } else if (c < 0x80) {
                ++m_at;
            } else {
                m_at += sequenceLength();
            }
        }
    }

    static char unescaped(unsigned c)
    {
        switch (c) {
        case '"':
        case '\\':
        case '/':
            return char(c);
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            throw NotPlain{};
        }
    }

    // The length of the well-formed UTF-8 sequence at the reading position.
    std::size_t sequenceLength() const
    {
        if (const std::size_t length = utf8SequenceLength(m_text, m_at))
            return length;
        throw NotPlain{};
    }

    std::string_view m_text;
    // Never greater than m_text.size(), which the substr calls rely on, as they throw beyond it.
    std::size_t m_at = 0;
};

// Writes what Json::dump writes with its defaults: no spaces, members in their order, text in
// UTF-8 as it is with '"', '\\' and the control characters escaped.
class PlainJsonWriter {
public:
    // Moves the text out, so it is called once, after the last value.
    std::string take() { return std::move(m_out); }

    // Appends as it goes: a NotPlain from deep inside leaves half a text in m_out, which must not
    // be taken.
    void value(const Json &value)
    {
        switch (value.type()) {
        case Json::value_t::null:
            m_out += "null";
            return;
        case Json::value_t::boolean:
            m_out += value.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::number_integer:
            number(value.get<std::int64_t>());
            return;
        case Json::value_t::number_unsigned:
            number(value.get<std::uint64_t>());
            return;
        case Json::value_t::string:
            string(value.get_ref<const std::string &>());
            return;
        case Json::value_t::object: {
            m_out += '{';
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first)
                    m_out += ',';
                first = false;
                string(it.key());
                m_out += ':';
                // The parameter hides the method's name, hence this->.
                this->value(it.value());
            }
            m_out += '}';
            return;
        }
        case Json::value_t::array: {
            m_out += '[';
            bool first = true;
            for (const Json &element : value) {
                if (!first)
                    m_out += ',';
                first = false;
                this->value(element);
            }
            m_out += ']';
            return;
        }
        default: // floating-point numbers, binary data, discarded values
            throw NotPlain{};
        }
    }

private:
    template<typename Integer>
    void number(Integer number)
    {
        // The longest 64-bit values, 18446744073709551615 and -9223372036854775808, take 20
        // characters, so to_chars always has room.
        char digits[24];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), number);
        m_out.append(digits, written.ptr);
    }

    void string(const std::string &text)
    {
        static constexpr char kHex[] = "0123456789abcdef";
        m_out += '"';
        // The first byte not yet written. Plain ASCII and whole UTF-8 sequences only move at
        // forward; flush copies the stretch in one append when an escape interrupts it.
        std::size_t plainFrom = 0;
        const auto flush = [&](std::size_t to) { m_out.append(text, plainFrom, to - plainFrom); };
        for (std::size_t at = 0; at < text.size();) {
            // A chart is mostly plain ASCII: its runs are passed over byte by byte at a glance.
            while (at < text.size() && kPlainAscii[static_cast<unsigned char>(text[at])])
                ++at;
            if (at == text.size())
                break;
            const auto byte = static_cast<unsigned char>(text[at]);
            if (byte >= 0x80) {
                const std::size_t length = utf8SequenceLength(text, at);
                if (length == 0)
                    throw NotPlain{};
                at += length;
                continue;
            }
            const char *escape = nullptr;
            switch (byte) {
            case '\b': escape = "\\b"; break;
            case '\t': escape = "\\t"; break;
            case '\n': escape = "\\n"; break;
            case '\f': escape = "\\f"; break;
            case '\r': escape = "\\r"; break;
            case '"': escape = "\\\""; break;
            case '\\': escape = "\\\\"; break;
            default: break;
            }
            if (escape == nullptr && byte >= 0x20) {
                ++at;
                continue;
            }
            flush(at);
            if (escape != nullptr) {
                m_out += escape;
            } else {
                const char unicode[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
                m_out.append(unicode, sizeof unicode);
            }
            // Both now stand after the escaped byte. For a"b the flush wrote a, the escape
            // followed, and plainFrom is 2, so the last flush writes b.
            plainFrom = ++at;
        }
        flush(text.size());
        m_out += '"';
    }

    std::string m_out;
};

} // namespace

std::string dumpJson(const Json &value)
{
    PlainJsonWriter writer;
    try {
        writer.value(value);
    } catch (const NotPlain &) {
        // Starts over with the whole value, so the text is never a mix of both writers. An
        // exception from dump goes on to the caller.
        return value.dump();
    }
    return writer.take();
}

QString compactJson(const Json &value)
{
    return fromStdString(dumpJson(value));
}

std::optional<Json> parsePlainJson(std::string_view utf8)
{
    try {
        // Only NotPlain becomes none; other exceptions, such as a failed allocation, reach the
        // caller.
        return PlainJsonReader(utf8).document();
    } catch (const NotPlain &) {
        return std::nullopt;
    }
}
