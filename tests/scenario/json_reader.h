// A small JSON reader for checking the runner's trace lines in tests: objects keep their keys
// in file order and numbers keep their text, so tests can check order and round trips.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct JsonValue {
    enum Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Null;
    bool flag = false;
    double number = 0.0;
    std::string text;  // the string, or the number as written
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> fields;  // in file order

    // The field with this name, or a Null value when the object has none.
    const JsonValue& operator[](const std::string& name) const;
    // The item at this index of an array.
    const JsonValue& operator[](std::size_t index) const { return items.at(index); }
    // The keys of an object, in order.
    std::vector<std::string> keys() const;
};

// Parses one whole JSON text; false (with a message) when it is not valid JSON.
bool parse_json(const std::string& text, JsonValue& value, std::string& error);
