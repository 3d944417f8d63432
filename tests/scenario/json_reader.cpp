/*
 * Parses a JSON text into a JsonValue tree by recursive descent and looks fields up in that tree.
 * parse_json makes one Reader per text, and document reads one value and refuses anything but
 * blanks after it. parse_value picks a parser from the first character, and the object and array
 * parsers call it again for what they hold. The parsers share one position that only moves
 * forward. A failure returns false and leaves its message and offset in error_, so each caller has
 * to stop at the first false.
 */
#include "json_reader.h"

#include <cstdlib>

namespace {

class Reader {
  public:
    explicit Reader(const std::string& text) : text_(text) {}

    bool document(JsonValue& value) {
        if (!parse_value(value)) {
            return false;
        }
        skip_blanks();
        return at_end() || fail("text after the value");
    }
    const std::string& error() const { return error_; }

  private:
    bool at_end() const { return position_ >= text_.size(); }
    // The '\0' given at the end matches no character the parsers look for, so they can compare
    // without a length check. parse_string still tests at_end, since '\0' would not stop its loop.
    char peek() const { return at_end() ? '\0' : text_[position_]; }
    bool fail(const std::string& message) {
        error_ = message + " at offset " + std::to_string(position_);
        return false;
    }
    void skip_blanks() {
        while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
            ++position_;
        }
    }
    bool expect(char c) {
        skip_blanks();
        if (peek() != c) {
            return fail(std::string("expected '") + c + "'");
        }
        ++position_;
        return true;
    }
    // compare cuts the range at the end of the text, so a short "tru" fails instead of reading
    // past it. What follows the word is left to the caller: "truex" passes here and fails in
    // document.
    bool literal(const char* word) {
        const std::string expected(word);
        if (text_.compare(position_, expected.size(), expected) != 0) {
            return fail("bad literal");
        }
        position_ += expected.size();
        return true;
    }

    bool parse_value(JsonValue& value) {
        skip_blanks();
        const char c = peek();
        if (c == '{') {
            return parse_object(value);
        }
        if (c == '[') {
            return parse_array(value);
        }
        if (c == '"') {
            value.kind = JsonValue::String;
            return parse_string(value.text);
        }
        if (c == 't' || c == 'f') {
            value.kind = JsonValue::Bool;
            value.flag = c == 't';
            return literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            value.kind = JsonValue::Null;
            return literal("null");
        }
        // Anything else goes to the number parser, the end of the text included, and it reports
        // "expected a value" when it finds no digit.
        return parse_number(value);
    }

    bool parse_object(JsonValue& value) {
        value.kind = JsonValue::Object;
        ++position_;
        skip_blanks();
        // The empty object is taken here because the loop demands a key on each turn. For the same
        // reason {"a":1,} is refused.
        if (peek() == '}') {
            ++position_;
            return true;
        }
        for (;;) {
            skip_blanks();
            std::string key;
            if (peek() != '"' || !parse_string(key)) {
                // This replaces the message parse_string left, so a bad escape inside a key is
                // also reported as a missing key, at the offset where reading stopped.
                return fail("expected a key");
            }
            JsonValue field;
            if (!expect(':') || !parse_value(field)) {
                return false;
            }
            // A repeated key is stored again, and operator[] then finds the first one.
            value.fields.emplace_back(key, field);
            skip_blanks();
            if (peek() == ',') {
                ++position_;
                continue;
            }
            return expect('}');
        }
    }

    bool parse_array(JsonValue& value) {
        value.kind = JsonValue::Array;
        ++position_;
        skip_blanks();
        if (peek() == ']') {
            ++position_;
            return true;
        }
        for (;;) {
            JsonValue item;
            if (!parse_value(item)) {
                return false;
            }
            value.items.push_back(item);
            skip_blanks();
            if (peek() == ',') {
                ++position_;
                continue;
            }
            return expect(']');
        }
    }

    // Starts on the opening quote and ends just past the closing one. It appends to out, so
    // callers pass a string with nothing in it.
    bool parse_string(std::string& out) {
        ++position_;
        while (!at_end() && peek() != '"') {
            char c = text_[position_++];
            // Without the cast, bytes from 0x80 up would be negative where char is signed and be
            // refused here. They pass through unchanged.
            if (static_cast<unsigned char>(c) < 0x20) {
                return fail("control character in a string");
            }
            if (c == '\\') {
                if (at_end()) {
                    return fail("unfinished escape");
                }
                c = text_[position_++];
                if (c == 'u') {
                    if (position_ + 4 > text_.size()) {
                        return fail("short \\u escape");
                    }
                    const long code = std::strtol(text_.substr(position_, 4).c_str(), nullptr, 16);
                    position_ += 4;
                    if (code >= 0x80) {
                        return fail("\\u escape beyond ASCII is not needed here");
                    }
                    c = static_cast<char>(code);
                } else if (c == 'n') {
                    c = '\n';
                } else if (c == 't') {
                    c = '\t';
                } else if (c != '"' && c != '\\' && c != '/') {
                    return fail("unknown escape");
                }
            }
            out += c;
        }
        if (at_end()) {
            return fail("unfinished string");
        }
        ++position_;
        return true;
    }

    // The JSON number grammar: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    bool parse_number(JsonValue& value) {
        const std::size_t start = position_;
        auto digits = [this]() {
            const std::size_t first = position_;
            while (peek() >= '0' && peek() <= '9') {
                ++position_;
            }
            return position_ - first;
        };
        if (peek() == '-') {
            ++position_;
        }
        // A leading zero stands alone: in 012 the number ends after the 0, and the caller fails on
        // the 12.
        if (peek() == '0') {
            ++position_;
        } else if (digits() == 0) {
            return fail("expected a value");
        }
        if (peek() == '.') {
            ++position_;
            if (digits() == 0) {
                return fail("digits expected after '.'");
            }
        }
        if (peek() == 'e' || peek() == 'E') {
            ++position_;
            if (peek() == '+' || peek() == '-') {
                ++position_;
            }
            if (digits() == 0) {
                return fail("digits expected in the exponent");
            }
        }
        value.kind = JsonValue::Number;
        // For -12.5e3 the text stays as written and number becomes -12500.
        value.text = text_.substr(start, position_ - start);
        value.number = std::strtod(value.text.c_str(), nullptr);
        return true;
    }

    // Held by reference, so the string must outlive the Reader.
    const std::string& text_;
    std::size_t position_ = 0;
    std::string error_;
};

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& name) const {
    // One shared Null serves every miss, so lookups can be chained through absent names.
    static const JsonValue missing;
    for (const auto& field : fields) {
        if (field.first == name) {
            return field.second;
        }
    }
    return missing;
}

std::vector<std::string> JsonValue::keys() const {
    std::vector<std::string> names;
    for (const auto& field : fields) {
        names.push_back(field.first);
    }
    return names;
}

bool parse_json(const std::string& text, JsonValue& value, std::string& error) {
    Reader reader(text);
    // Cleared first because the parsers append to text, items and fields. After a failure it keeps
    // whatever was read before the error.
    value = JsonValue();
    if (!reader.document(value)) {
        error = reader.error();
        return false;
    }
    return true;
}
