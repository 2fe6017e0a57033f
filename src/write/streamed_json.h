// A JSON object read as a stream of parser events into small reusable
// values, with one list of it handed out item by item as each is complete:
// a manifest of a million entries then takes the memory of one entry, and no
// tree of general JSON values is built for each.

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zandrop {

struct JsonField;

// One JSON value. Objects keep their members in the text's order; a key given
// twice keeps its last value, as a JSON object does.
struct JsonValue {
  enum class Kind { Null, Boolean, Signed, Unsigned, Float, Text, List, Object };
  Kind kind = Kind::Null;
  long long whole = 0;             // Signed
  unsigned long long counted = 0;  // Unsigned, and a Boolean's 0 or 1
  std::string text;                // Text
  std::vector<JsonValue> items;    // List
  std::vector<JsonField> members;  // Object

  bool isWholeNumber() const { return kind == Kind::Signed || kind == Kind::Unsigned; }
  bool isText() const { return kind == Kind::Text; }
  bool isObject() const { return kind == Kind::Object; }
  bool isList() const { return kind == Kind::List; }
  // The member named key of an object; null when there is none.
  const JsonValue* member(std::string_view key) const;
  bool hasMember(std::string_view key) const { return member(key) != nullptr; }
};

struct JsonField {
  std::string key;
  JsonValue value;
};

// Called with each item of the streamed list and its index, once the item is
// complete; the item is not kept after the call.
using StreamedItem = std::function<void(const JsonValue& item, std::size_t index)>;

// Parses text, handing each item of the top-level object's list streamedKey
// to onItem as it is read, and returns the whole value without those items
// (the list itself stays, empty). Throws nlohmann::json::parse_error for text
// that is not JSON, and whatever onItem throws.
JsonValue parseStreamedJson(std::string_view text, std::string_view streamedKey,
                            const StreamedItem& onItem);

}  // namespace zandrop
